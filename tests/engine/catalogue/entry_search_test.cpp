// FindFirstEntry / FindNextEntry over a catalogue loaded from a small
// archive: masks, exclusion masks, attributes, recursion, the drive part of
// a mask, the property masks, and the fields of a hit.
#include "engine/catalogue/entry_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "tests/engine/catalogue/catalogue_test_support.h"

namespace tolmera::engine {
namespace {

using test::Bytes;

// Fixture archive of 14 entries in a fixed order, which Find reports back in that order; files
// default to attribute 0x20, folders carry 0x10, hidden.sys 0x06 and readonly.txt 0x21.
class EntrySearchTest : public ::testing::Test {
 protected:
  EntrySearchTest() {
    test::ZipArchiveSpec spec;
    auto file = [](std::string name, uint32_t attributes = 0x20) {
      return test::ZipEntrySpec{.name = std::move(name), .data = Bytes("data"), .externalAttributes = attributes};
    };
    spec.entries = {file("README"),       file("README."),   file("a.txt"),         file("abc"),
                    file("ac"),           file("abcd"),      file("dir/", 0x10),    file("dir/a.TXT"),
                    file("dir/sub/", 0x10), file("dir/sub/b.txt"), file("x.tmp"),   file("dir/y.tmp"),
                    file("hidden.sys", 0x06), file("readonly.txt", 0x21)};
    archive_ = testing::LoadArchive(test::BuildZip(spec).bytes);
  }

  // Walks one search from FindFirstEntry through FindNextEntry on the same item, reading each
  // hit's name through SearchState.ItemIndex; by default all attributes count and there is no
  // exclusion mask.
  std::vector<std::string> Find(std::u16string_view mask, int32_t attributes = kSearchAllAttributes,
                                std::u16string_view exclusion = u"") {
    std::vector<std::string> names;
    TZFArchiveItem item;
    for (bool found = FindFirstEntry(archive_.catalogue(), settings_, mask, item, attributes, exclusion); found;
         found = FindNextEntry(archive_.catalogue(), settings_, item)) {
      names.push_back(platform::Utf16ToUtf8(archive_.catalogue().ItemAt(item.SearchState.ItemIndex).EntryName));
    }
    return names;
  }

  testing::OpenArchive archive_;
  TZFSearchSettings settings_;
};

using Names = std::vector<std::string>;

TEST_F(EntrySearchTest, MasksAttributesAndExclusions) {
  const Names everything = {"README", "README.", "a.txt", "abc", "ac", "abcd", "dir/", "dir/a.TXT", "dir/sub/",
                            "dir/sub/b.txt", "x.tmp", "dir/y.tmp", "hidden.sys", "readonly.txt"};
  EXPECT_EQ(Find(u"*.*"), everything);
  EXPECT_EQ(Find(u"*"), everything);
  EXPECT_EQ(Find(u"*.txt"), (Names{"a.txt", "dir/a.TXT", "dir/sub/b.txt", "readonly.txt"}));
  EXPECT_EQ(Find(u"a?c"), (Names{"abc"}));
  // "*." matches names with no extension, including README. with an empty one and both folders.
  EXPECT_EQ(Find(u"*."), (Names{"README", "README.", "abc", "ac", "abcd", "dir/", "dir/sub/"}));
  EXPECT_EQ(Find(u"dir\\*"), (Names{"dir/a.TXT", "dir/sub/", "dir/sub/b.txt", "dir/y.tmp"}));
  // Slash and backslash are interchangeable in a mask.
  EXPECT_EQ(Find(u"dir/*"), Find(u"dir\\*"));
  // The file-name part matches too: "b.txt" finds dir/sub/b.txt.
  EXPECT_EQ(Find(u"b.txt"), (Names{"dir/sub/b.txt"}));
  // The exclusion mask drops x.tmp and dir/y.tmp alike, at any depth.
  EXPECT_EQ(Find(u"*.*", kSearchAllAttributes, u"*.tmp"),
            (Names{"README", "README.", "a.txt", "abc", "ac", "abcd", "dir/", "dir/a.TXT", "dir/sub/",
                   "dir/sub/b.txt", "hidden.sys", "readonly.txt"}));
  // Without 0x10 folders are skipped; without 0x02 and 0x04 hidden system files.
  EXPECT_EQ(Find(u"*.*", 0x20 | 0x01), (Names{"README", "README.", "a.txt", "abc", "ac", "abcd", "dir/a.TXT",
                                               "dir/sub/b.txt", "x.tmp", "dir/y.tmp", "readonly.txt"}));
  // hidden.sys carries both 0x02 and 0x04, so asking for 0x02 alone is not enough; 0x06 finds it.
  EXPECT_EQ(Find(u"hidden.sys", 0x02), Names{});
  EXPECT_EQ(Find(u"hidden.sys", 0x06), Names{"hidden.sys"});
  // Read-only and archive bits never exclude.
  EXPECT_EQ(Find(u"readonly.txt", 0), Names{"readonly.txt"});
  // An empty mask finds nothing, unlike "*".
  EXPECT_EQ(Find(u""), Names{});
  EXPECT_EQ(Find(u"nothing-like-this"), Names{});
}

// With Recurse off, only entries directly in the mask's folder match.
TEST_F(EntrySearchTest, RecurseOffKeepsToTheMasksFolder) {
  settings_.Recurse = false;
  EXPECT_EQ(Find(u"dir\\*.txt"), Names{"dir/a.TXT"});
  // Matching ignores case: DIR\SUB\* finds dir/sub/b.txt, but not dir/sub/ itself, which lives in
  // dir/.
  EXPECT_EQ(Find(u"DIR\\SUB\\*"), Names{"dir/sub/b.txt"});
  EXPECT_EQ(Find(u"*.tmp"), Names{"x.tmp"});
  // A folder entry lives in its parent folder.
  EXPECT_EQ(Find(u"sub", 0x10), Names{});
  EXPECT_EQ(Find(u"dir\\sub", 0x10), Names{"dir/sub/"});
}

TEST_F(EntrySearchTest, DriveOfTheMaskIsDroppedUnlessPathsKeepIt) {
  const auto prepared = [&](std::u16string_view mask) {
    TZFArchiveItem item;
    FindFirstEntry(archive_.catalogue(), settings_, mask, item, kSearchAllAttributes, u"");
    return item.SearchState.MaskChars;
  };
  EXPECT_EQ(prepared(u"C:\\dir\\*.txt"), u"/dir/*.txt");
  // Both a drive letter and a \\server\share prefix are dropped, keeping the leading separator.
  EXPECT_EQ(prepared(u"\\\\server\\share\\*.tmp"), u"/*.tmp");
  // C:\dir\*.txt becomes /dir/*.txt, which no stored name starts with.
  EXPECT_EQ(Find(u"C:\\dir\\*.txt"), Names{});
  // "C:*.tmp" has no separator after the drive, so nothing is left to anchor it and both .tmp
  // entries match.
  EXPECT_EQ(Find(u"C:*.tmp"), (Names{"x.tmp", "dir/y.tmp"}));
  settings_.StorePath = spFullPathWithDrive;
  // With spFullPathWithDrive the drive stays in the mask, so C:*.tmp no longer matches any stored
  // name.
  EXPECT_EQ(prepared(u"C:\\dir\\*.txt"), u"C:/dir/*.txt");
  EXPECT_EQ(Find(u"C:*.tmp"), Names{});
}

TEST_F(EntrySearchTest, PropertyMasksReplaceTheGivenOnes) {
  settings_.FileMasks = {u"*.tmp", u"dir\\a.txt"};
  settings_.ExclusionMasks = {u"dir\\*"};
  TZFArchiveItem item;
  ASSERT_TRUE(FindFirstEntry(archive_.catalogue(), settings_, u"*.*", item, kSearchAllAttributes, u""));
  // Switching to the property masks and rewinding ItemIndex to -1 makes FindNextEntry restart from
  // the first entry with settings_.FileMasks and ExclusionMasks; dir\* excludes dir/a.TXT and
  // dir/y.tmp, leaving x.tmp.
  item.SearchState.UsePropertyMasks = true;
  item.SearchState.ItemIndex = -1;
  Names names;
  while (FindNextEntry(archive_.catalogue(), settings_, item)) {
    names.push_back(platform::Utf16ToUtf8(archive_.catalogue().ItemAt(item.SearchState.ItemIndex).EntryName));
  }
  EXPECT_EQ(names, Names{"x.tmp"});
}

TEST_F(EntrySearchTest, HitDescribesTheEntry) {
  TZFArchiveItem item;
  ASSERT_TRUE(FindFirstEntry(archive_.catalogue(), settings_, u"dir\\sub", item, kSearchAllAttributes, u""));
  EXPECT_EQ(item.EntryFile, u"sub");
  // EntryFolder uses backslashes and ends with one, although stored names use '/'.
  EXPECT_EQ(item.EntryFolder, u"dir\\");
  EXPECT_EQ(item.Attributes, 0x10u);
  ASSERT_TRUE(FindFirstEntry(archive_.catalogue(), settings_, u"b.txt", item, kSearchAllAttributes, u""));
  EXPECT_EQ(item.EntryFile, u"b.txt");
  EXPECT_EQ(item.EntryFolder, u"dir\\sub\\");
  EXPECT_EQ(item.PackedSize, 4);
  EXPECT_EQ(item.UnpackedSize, 4);
  // Stored 4 of 4 bytes gives a ratio of 0.
  EXPECT_EQ(item.PackRatio, 0.0);
  EXPECT_EQ(item.Crc32, test::Crc32(Bytes("data")));
  EXPECT_EQ(item.DosDate, 0x5A21);
  EXPECT_EQ(item.DosTime, 0x6000);
  EXPECT_FALSE(item.IsEncrypted);
  EXPECT_EQ(item.SearchState.MaskChars, u"b.txt");
  EXPECT_FALSE(item.SearchState.MaskHasWildcards);
  // After the last hit: false, and false again; the cursor stays.
  EXPECT_FALSE(FindNextEntry(archive_.catalogue(), settings_, item));
  EXPECT_FALSE(FindNextEntry(archive_.catalogue(), settings_, item));
  // Index 9 is dir/sub/b.txt, the last hit, in the fixture's order.
  EXPECT_EQ(item.SearchState.ItemIndex, 9);
}

TEST_F(EntrySearchTest, LongMaskIsCutAndSelectionMarksHits) {
  TZFArchiveItem item;
  const std::u16string longMask = std::u16string(400, u'?');
  EXPECT_FALSE(FindFirstEntry(archive_.catalogue(), settings_, longMask, item, kSearchAllAttributes, u""));
  // A 400-character mask is cut to 259 characters, and the cut mask matches no entry.
  EXPECT_EQ(item.SearchState.MaskChars.size(), 259u);

  // SelectEntries returns how many entries it marked: the two .tmp entries, x.tmp at index 10.
  EXPECT_EQ(SelectEntries(archive_.catalogue(), settings_, u"*.tmp", kSearchAllAttributes, u""), 2);
  EXPECT_TRUE(archive_.catalogue().ItemAt(10).Selected);
  EXPECT_FALSE(archive_.catalogue().ItemAt(0).Selected);
  EXPECT_EQ(SelectEntries(archive_.catalogue(), settings_, u"*.*", kSearchAllAttributes, u""), 14);
}

// PackRatio is (1 - packed/unpacked) * 100: 10 packed bytes of 1000 would give 99. An empty entry
// counts as 100, and an entry that grew (3 packed bytes for 1) gives 0 rather than a negative
// value.
TEST(PackRatioTest, RatioOfPackedToUnpacked) {
  test::ZipArchiveSpec spec;
  spec.entries = {{.name = "zeros", .data = std::vector<uint8_t>(1000, 0), .deflate = true},
                  {.name = "empty"},
                  {.name = "grown", .data = Bytes("x"), .storedBytes = Bytes("xyz")}};
  auto archive = testing::LoadArchive(test::BuildZip(spec).bytes);
  TZFSearchSettings settings;
  TZFArchiveItem item;
  ASSERT_TRUE(FindFirstEntry(archive.catalogue(), settings, u"zeros", item, kSearchAllAttributes, u""));
  EXPECT_NEAR(item.PackRatio, (1.0 - static_cast<double>(item.PackedSize) / 1000) * 100, 1e-9);
  EXPECT_GT(item.PackRatio, 95.0);
  ASSERT_TRUE(FindFirstEntry(archive.catalogue(), settings, u"empty", item, kSearchAllAttributes, u""));
  EXPECT_EQ(item.PackRatio, 100.0);
  ASSERT_TRUE(FindFirstEntry(archive.catalogue(), settings, u"grown", item, kSearchAllAttributes, u""));
  EXPECT_EQ(item.PackRatio, 0.0);
}

}  // namespace
}  // namespace tolmera::engine
