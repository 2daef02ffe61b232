// Loading catalogues from small archives made by the test writer. Every
// fixture of the table goes through both ways of loading: the central
// directory as written, and the local-header scan of the same bytes with the
// installer's 6-byte trailer after them (which makes the end record unusable).
// Both must give the entries the writer wrote, with absolute offsets, also
// when the stream hands out its bytes 1, 31 or 4096 at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/catalogue/dir_manager.h"
#include "engine/errors/ezf_exception.h"
#include "engine/errors/native_error.h"
#include "tests/container/container_test_data.h"
#include "tests/engine/catalogue/catalogue_test_support.h"

namespace tolmera::engine {
namespace {

using test::Bytes;
using test::ZipArchiveSpec;
using test::ZipEntrySpec;
using test::Zip64Use;
using testing::ExpectedEntry;
using testing::LoadArchive;
using testing::Listing;
using testing::WithTrailer;
using testing::WrittenEntries;

std::vector<uint8_t> Text(size_t n, char seed = 'a') {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(seed + i % 23);
  return out;
}

ZipEntrySpec Folder(std::string name) { return {.name = std::move(name), .externalAttributes = 0x10}; }

// A whole archive as an entry's content.
std::vector<uint8_t> InnerArchive() {
  ZipArchiveSpec inner;
  inner.entries = {{.name = "inner-1.txt", .data = Text(100)}, {.name = "inner-2.txt", .data = Text(50, 'k')}};
  return test::BuildZip(inner).bytes;
}

struct Fixture {
  const char* name;
  ZipArchiveSpec spec;
};

std::vector<Fixture> Fixtures() {
  std::vector<Fixture> all;
  all.push_back({"stored, deflated, empty file, folders",
                 {.entries = {{.name = "stored.txt", .data = Text(300)},
                              {.name = "deflated.txt", .data = Text(5000), .deflate = true},
                              {.name = "empty.txt"},
                              Folder("dir/"),
                              {.name = "dir/nested.bin", .data = Text(17, 'q')},
                              Folder("dir/empty-folder/")}}});
  all.push_back({"descriptors of all four shapes",
                 {.entries = {
                      {.name = "signed16.txt", .data = Text(700), .deflate = true,
                       .descriptor = TZFDescriptorForm::kSigned32},
                      {.name = "unsigned12.txt", .data = Text(90), .descriptor = TZFDescriptorForm::kUnsigned32},
                      {.name = "signed24.txt", .data = Text(400), .deflate = true,
                       .descriptor = TZFDescriptorForm::kSigned64, .zip64 = Zip64Use::kMarked},
                      {.name = "unsigned20.txt", .data = Text(33), .descriptor = TZFDescriptorForm::kUnsigned64,
                       .zip64 = Zip64Use::kMarked},
                      {.name = "empty-streamed.txt", .descriptor = TZFDescriptorForm::kUnsigned32},
                      {.name = "last.txt", .data = Text(5)}}}});
  all.push_back({"descriptor without signature as the last entry",
                 {.entries = {{.name = "a.txt", .data = Text(10)},
                              {.name = "b.txt", .data = Text(2000), .deflate = true,
                               .descriptor = TZFDescriptorForm::kUnsigned32}}}});
  all.push_back({"ZIP64 end records, marked sizes and offsets, a block with normal sizes",
                 {.entries = {{.name = "marked.bin", .data = Text(1000), .deflate = true, .zip64 = Zip64Use::kMarked},
                              {.name = "block-only.bin", .data = Text(64), .zip64 = Zip64Use::kBlockOnly},
                              {.name = "plain.bin", .data = Text(3)}},
                  .zip64EndRecord = true}});
  all.push_back({"4096 bytes of prefix, offsets from the archive start",
                 {.prefix = std::vector<uint8_t>(4096, 0xCC),
                  .entries = {{.name = "one.txt", .data = Text(40)}, {.name = "two.txt", .data = Text(80)}}}});
  all.push_back({"prefix holding a stray local-header signature, offsets adjusted",
                 {.prefix = Bytes("MZ....PK\x03\x04 not a header, the stub's own bytes....................."),
                  .offsetsIncludePrefix = true,
                  .entries = {{.name = "one.txt", .data = Text(40)}, {.name = "two.txt", .data = Text(80)}}}});
  all.push_back({"prefix before a ZIP64 archive whose offsets ignore it",
                 {.prefix = std::vector<uint8_t>(300, 0x11),
                  .entries = {{.name = "m1.bin", .data = Text(100), .zip64 = Zip64Use::kMarked},
                              {.name = "m2.bin", .data = Text(200), .deflate = true, .zip64 = Zip64Use::kMarked}},
                  .zip64EndRecord = true}});
  all.push_back({"a stored archive inside an entry",
                 {.entries = {{.name = "outer-1.txt", .data = Text(10)},
                              {.name = "nested.zip", .data = InnerArchive()},
                              {.name = "outer-2.txt", .data = Text(20)}}}});
  all.push_back({"a stored archive inside a streamed entry",
                 {.entries = {{.name = "nested.zip", .data = InnerArchive(), .descriptor = TZFDescriptorForm::kSigned32},
                              {.name = "nested-again.zip", .data = InnerArchive(),
                               .descriptor = TZFDescriptorForm::kUnsigned32},
                              {.name = "after.txt", .data = Text(20)}}}});
  all.push_back({"UTF-8 flagged name, Unicode name block, comments",
                 {.entries = {{.name = "\xCE\xB1\xCE\xB2.txt", .data = Text(5), .flags = kFlagUtf8Name},
                              {.name = "plain.txt", .data = Text(6), .comment = "entry comment"}},
                  .comment = "archive comment"}});
  return all;
}

void ExpectLoads(const Fixture& fixture, const std::vector<uint8_t>& bytes, const std::vector<ExpectedEntry>& expected,
                 bool throughScan) {
  for (const size_t piece : {size_t{0}, size_t{1}, size_t{31}, size_t{4096}}) {
    SCOPED_TRACE("read piece " + std::to_string(piece));
    auto open = LoadArchive(bytes, {.readPiece = piece});
    EXPECT_EQ(Listing(open.catalogue()), expected);
    // After the scan the data may run to the stream's end; else to the directory.
    const TZFDirManager& manager = *open.manager;
    EXPECT_EQ(manager.DirectoryStart == static_cast<int64_t>(bytes.size()), throughScan);
  }
}

TEST(CatalogueLoadTest, BothPathsListWhatWasWritten) {
  for (const Fixture& fixture : Fixtures()) {
    SCOPED_TRACE(fixture.name);
    const test::BuiltZip zip = test::BuildZip(fixture.spec);
    const auto expected = WrittenEntries(fixture.spec, zip);
    {
      SCOPED_TRACE("central directory");
      ExpectLoads(fixture, zip.bytes, expected, false);
    }
    {
      SCOPED_TRACE("local-header scan");
      ExpectLoads(fixture, WithTrailer(zip.bytes), expected, true);
    }
  }
}

TEST(CatalogueLoadTest, CentralDirectoryKeepsWhatOnlyItHolds) {
  ZipArchiveSpec spec{.entries = {{.name = "a.txt", .data = Text(5), .versionMadeBy = 0x031E,
                                   .externalAttributes = 0x81A40021, .comment = "about a"},
                                  {.name = "z64.bin", .data = Text(9), .zip64 = Zip64Use::kBlockOnly}},
                      .comment = "the archive's comment"};
  auto open = LoadArchive(test::BuildZip(spec).bytes);
  const TZFDirManager& manager = *open.manager;
  EXPECT_EQ(manager.CommentBytes, "the archive's comment");
  EXPECT_EQ(manager.EndRecord.TotalEntries, 2);
  EXPECT_FALSE(manager.HasZip64);
  const TDirItem& a = open.catalogue().ItemAt(0);
  EXPECT_EQ(a.EntryComment, "about a");
  EXPECT_EQ(a.CentralHeader.VersionMadeBy, 0x031E);
  EXPECT_EQ(a.CentralHeader.ExternalAttributes, 0x81A40021u);
  EXPECT_FALSE(a.HasZip64Block);
  // A ZIP64 block beside normal sizes marks the item and changes nothing else.
  const TDirItem& z = open.catalogue().ItemAt(1);
  EXPECT_TRUE(z.HasZip64Block);
  EXPECT_EQ(z.CentralHeader.CompressedSize, 9u);
  EXPECT_EQ(z.Zip64CompressedSize, 0u);
  EXPECT_EQ(EntryUncompressedSize(z), 9u);
}

TEST(CatalogueLoadTest, ScanBuildsHeadersFromLocalHeaders) {
  ZipArchiveSpec spec{.entries = {{.name = "a.txt", .data = Text(5), .versionNeeded = 20,
                                   .externalAttributes = 0x81A40001, .comment = "gone"},
                                  {.name = "streamed.txt", .data = Text(70), .deflate = true,
                                   .descriptor = TZFDescriptorForm::kSigned32}}};
  auto open = LoadArchive(WithTrailer(test::BuildZip(spec).bytes));
  const TZFDirManager& manager = *open.manager;
  EXPECT_EQ(manager.EndRecord.Signature, 0u) << "no end record was found";
  const TDirItem& a = open.catalogue().ItemAt(0);
  EXPECT_EQ(a.CentralHeader.VersionMadeBy, 20);
  EXPECT_EQ(a.CentralHeader.ExternalAttributes, kDosAttributeArchive);
  EXPECT_EQ(a.EntryComment, "");
  const TDirItem& streamed = open.catalogue().ItemAt(1);
  EXPECT_EQ(streamed.CentralHeader.Flags & kFlagDataDescriptor, kFlagDataDescriptor);
  EXPECT_EQ(streamed.WorkingMethod, kMethodDeflated);
  EXPECT_EQ(streamed.CentralHeader.Crc32, test::Crc32(Text(70)));
}

// The installer's own layout: 4096 bytes of other data, the archive, the
// 6-byte trailer. The end record is rejected and every offset is absolute.
TEST(CatalogueLoadTest, InstallerLayoutOpensThroughTheScan) {
  ZipArchiveSpec spec{.prefix = std::vector<uint8_t>(4096, 0x90),
                      .entries = {{.name = "setup/app.exe", .data = Text(3000), .deflate = true},
                                  {.name = "setup/readme.txt", .data = Text(100)}}};
  const test::BuiltZip zip = test::BuildZip(spec);
  auto open = LoadArchive(WithTrailer(zip.bytes));
  EXPECT_EQ(Listing(open.catalogue()), WrittenEntries(spec, zip));
  EXPECT_EQ(EntryHeaderOffset(open.catalogue().ItemAt(0)), 4096u);
  EXPECT_EQ(open.manager->PrefixLength, 0);
}

// Every offset, folders' included, ends up where its local header is: the
// extraction bounds each entry's data by the next entry's header.
TEST(CatalogueLoadTest, PrefixIsDetectedAndOffsetsRaisedOnlyWhenTheyIgnoreIt) {
  struct Case {
    const char* what;
    size_t prefix;
    std::vector<ZipEntrySpec> entries;
  };
  const Case cases[] = {
      {"a folder first", 4096, {Folder("d/"), {.name = "d/a.txt", .data = Text(10)}, Folder("d/e/")}},
      // A shell script's few bytes: shorter than the offset of the first entry with data.
      {"a short prefix, an empty file first", 10,
       {{.name = "empty.txt"}, {.name = "data.bin", .data = Text(300)}, Folder("f/"), {.name = "z.txt", .data = Text(5)}}},
  };
  for (const Case& c : cases) {
    for (const bool adjusted : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (adjusted ? ", offsets include the prefix" : ", offsets from the archive start"));
      ZipArchiveSpec spec{.prefix = std::vector<uint8_t>(c.prefix, 0x90), .offsetsIncludePrefix = adjusted, .entries = c.entries};
      const test::BuiltZip zip = test::BuildZip(spec);
      auto open = LoadArchive(zip.bytes);
      EXPECT_EQ(open.manager->PrefixLength, static_cast<int64_t>(c.prefix));
      ASSERT_EQ(open.catalogue().Count(), static_cast<int32_t>(c.entries.size()));
      for (int32_t i = 0; i < open.catalogue().Count(); ++i) {
        EXPECT_EQ(EntryHeaderOffset(open.catalogue().ItemAt(i)), zip.localHeaderPositions[static_cast<size_t>(i)]) << i;
      }
    }
  }
}

TEST(CatalogueLoadTest, ArchiveWithoutEntriesStartsAtItsEndRecord) {
  for (const size_t prefix : {size_t{0}, size_t{100}}) {
    ZipArchiveSpec spec{.prefix = std::vector<uint8_t>(prefix, 0x41)};
    auto open = LoadArchive(test::BuildZip(spec).bytes);
    EXPECT_EQ(open.catalogue().Count(), 0);
    EXPECT_EQ(open.manager->PrefixLength, static_cast<int64_t>(prefix));
    EXPECT_EQ(open.manager->DirectoryStart, static_cast<int64_t>(prefix));
  }
}

// Taking every entry of size 0 without flag bit 3 for a folder would drop
// every empty file from a scanned installer.
TEST(CatalogueLoadTest, ScanMakesFoldersOnlyOfNamesEndingInSlash) {
  ZipArchiveSpec spec{.entries = {{.name = "empty.txt"}, Folder("folder/"), {.name = "noext"}}};
  auto open = LoadArchive(WithTrailer(test::BuildZip(spec).bytes));
  const auto listed = Listing(open.catalogue());
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_FALSE(listed[0].folder);
  EXPECT_TRUE(listed[1].folder);
  EXPECT_FALSE(listed[2].folder);
}

// An entry with data is a file whatever its attributes say, and a nameless
// one with data is no folder either (it fails as a file that cannot be
// made instead of vanishing).
TEST(CatalogueLoadTest, OnlyEntriesWithoutDataAreFolders) {
  ZipArchiveSpec spec{.entries = {{.name = "data.txt", .data = Text(5), .externalAttributes = 0x10},
                                  {.name = "deflated-folder/", .data = {}, .deflate = true},
                                  Folder("folder-attribute"),
                                  {.name = "empty.txt"},
                                  {.name = "", .data = Text(3)}}};
  auto open = LoadArchive(test::BuildZip(spec).bytes);
  std::vector<bool> folders;
  for (int32_t i = 0; i < open.catalogue().Count(); ++i) folders.push_back(IsFolderItem(open.catalogue().ItemAt(i)));
  EXPECT_EQ(folders, (std::vector<bool>{false, true, true, false, false}));
}

// Only a header whose extra area is too long for the scan is passed over;
// an entry whose data runs past the end is listed, marked cut short. The
// central directory after them names the one passed over.
TEST(CatalogueLoadTest, ScanListsCutEntriesAndNamesThoseItPassedOver) {
  ZipArchiveSpec spec{.entries = {{.name = "long-extra.txt", .data = Text(5), .localExtra = std::vector<uint8_t>(261)},
                                  {.name = "fits.txt", .data = Text(5), .localExtra = std::vector<uint8_t>(260)},
                                  {.name = "huge.txt", .data = Text(5)}}};
  test::BuiltZip zip = test::BuildZip(spec);
  // The third header claims more compressed bytes than the whole file holds.
  const size_t huge = zip.localHeaderPositions[2];
  auto bytes = test::MessWith(WithTrailer(zip.bytes), [&](std::vector<uint8_t>& b) {
    const uint32_t size = static_cast<uint32_t>(b.size());
    for (int i = 0; i < 4; ++i) b[huge + 18 + i] = static_cast<uint8_t>(size >> (8 * i));
  });
  auto open = LoadArchive(bytes);
  ASSERT_EQ(open.catalogue().Count(), 3);
  const auto& items = open.catalogue();
  EXPECT_EQ(items.ItemAt(0).EntryName, u"fits.txt");
  EXPECT_EQ(items.ItemAt(0).Damage, TZFEntryDamage::None);
  EXPECT_EQ(items.ItemAt(1).EntryName, u"huge.txt");
  EXPECT_EQ(items.ItemAt(1).Damage, TZFEntryDamage::Truncated);
  EXPECT_EQ(items.ItemAt(2).EntryName, u"long-extra.txt");
  EXPECT_EQ(items.ItemAt(2).Damage, TZFEntryDamage::NotFound);
  EXPECT_EQ(EntryHeaderOffset(items.ItemAt(2)), zip.localHeaderPositions[0]);
  EXPECT_FALSE(open.manager->EndRecordMissing);
}

// An archive cut short: every entry up to the cut is listed, the one cut
// inside is marked, and the missing end record says that more may be lost.
TEST(CatalogueLoadTest, ArchiveCutShortListsTheEntryCutAndSaysItsEndIsMissing) {
  ZipArchiveSpec spec;
  for (int i = 0; i < 5; ++i) {
    spec.entries.push_back({.name = "file" + std::to_string(i) + ".txt",
                            .data = Text(400, static_cast<char>('a' + i)), .deflate = i % 2 == 1});
  }
  const test::BuiltZip zip = test::BuildZip(spec);
  const size_t cuts[] = {zip.localHeaderPositions[4] + 40, zip.localHeaderPositions[4] + 30 + 5,
                         zip.centralDirectoryPosition, zip.centralDirectoryPosition + 50};
  for (const size_t cut : cuts) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    auto open = LoadArchive(std::vector<uint8_t>(zip.bytes.begin(), zip.bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    ASSERT_EQ(open.catalogue().Count(), 5);
    const bool fifthCut = cut < zip.centralDirectoryPosition;
    EXPECT_EQ(open.catalogue().ItemAt(4).Damage, fifthCut ? TZFEntryDamage::Truncated : TZFEntryDamage::None);
    EXPECT_EQ(open.catalogue().ItemAt(3).Damage, TZFEntryDamage::None);
    EXPECT_TRUE(open.manager->EndRecordMissing);
  }
}

// A real entry is an entry whatever follows its data, and its name ends at a
// zero byte as in the central directory.
TEST(CatalogueLoadTest, ScanKeepsEntriesFollowedByJunkAndNamesWithZeroBytes) {
  ZipArchiveSpec spec{.entries = {{.name = std::string("a.txt\0junk", 10), .data = Text(30)}}};
  const test::BuiltZip zip = test::BuildZip(spec);
  // The entry without its central directory, then junk.
  std::vector<uint8_t> bytes(zip.bytes.begin(), zip.bytes.begin() + static_cast<std::ptrdiff_t>(zip.centralDirectoryPosition));
  bytes.insert(bytes.end(), 300, 0xEE);
  auto open = LoadArchive(bytes);
  ASSERT_EQ(open.catalogue().Count(), 1);
  EXPECT_EQ(open.catalogue().ItemAt(0).EntryName, u"a.txt");
  EXPECT_EQ(open.catalogue().ItemAt(0).Damage, TZFEntryDamage::None);
}

// In an installer the end record is never used, but the central directory
// still follows the entries: an entry whose local header is damaged is named
// from there instead of vanishing.
TEST(CatalogueLoadTest, ScanNamesEntriesOfTheCentralDirectoryItMissed) {
  ZipArchiveSpec spec{.prefix = std::vector<uint8_t>(700, 0x90),
                      .entries = {{.name = "one.txt", .data = Text(40)},
                                  {.name = "two.txt", .data = Text(50), .deflate = true},
                                  {.name = "three.txt", .data = Text(60)}}};
  for (const bool adjusted : {false, true}) {
    spec.offsetsIncludePrefix = adjusted;
    const test::BuiltZip zip = test::BuildZip(spec);
    struct Case {
      const char* what;
      size_t entry;  // the entry damaged
      size_t at;     // the byte changed, from its local header
    };
    const Case cases[] = {
        {"last local signature", 2, 2},
        {"first local signature", 0, 0},
        {"a name byte in a local header", 1, 30},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (adjusted ? ", offsets include the prefix" : ""));
      const size_t local = zip.localHeaderPositions[c.entry];
      auto open = LoadArchive(WithTrailer(test::MessWith(zip.bytes, [&](std::vector<uint8_t>& b) { b[local + c.at] ^= 0x20; })));
      auto& items = open.catalogue();
      const std::u16string name(spec.entries[c.entry].name.begin(), spec.entries[c.entry].name.end());
      const int32_t missing = items.IndexOfName(name);
      ASSERT_GE(missing, 0);
      EXPECT_EQ(items.ItemAt(missing).Damage, TZFEntryDamage::NotFound);
      EXPECT_EQ(EntryHeaderOffset(items.ItemAt(missing)), local);
      for (int32_t i = 0; i < items.Count(); ++i) {
        if (i != missing) {
          EXPECT_EQ(items.ItemAt(i).Damage, TZFEntryDamage::None) << i;
        }
      }
    }
  }
}

// A local header whose CRC-32 (or its descriptor's) is not the central
// record's would let other data pass as whole: a header of zeros decodes to
// an empty file whose CRC-32 of 0 agrees with it. Such an entry is damaged.
TEST(CatalogueLoadTest, ScanMarksEntriesThatDisagreeWithTheCentralDirectory) {
  ZipArchiveSpec spec{.prefix = std::vector<uint8_t>(700, 0x90),
                      .entries = {{.name = "one.txt", .data = Text(40)},
                                  {.name = "two.txt", .data = Text(500), .deflate = true},
                                  {.name = "three.txt", .data = Text(60), .descriptor = TZFDescriptorForm::kSigned32}}};
  const test::BuiltZip zip = test::BuildZip(spec);
  const struct {
    const char* what;
    size_t entry;
    size_t from, count;  // the bytes zeroed
  } cases[] = {
      {"a stored entry's CRC-32", 0, zip.localHeaderPositions[0] + 14, 4},
      {"a deflated entry's CRC-32 and sizes", 1, zip.localHeaderPositions[1] + 14, 12},
      {"a descriptor's CRC-32", 2, zip.centralDirectoryPosition - 12, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto open = LoadArchive(WithTrailer(test::MessWith(zip.bytes, [&](std::vector<uint8_t>& b) {
      std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(c.from), c.count, uint8_t{0});
    })));
    ASSERT_EQ(open.catalogue().Count(), 3);
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(open.catalogue().ItemAt(i).Damage,
                static_cast<size_t>(i) == c.entry ? TZFEntryDamage::Mismatch : TZFEntryDamage::None) << i;
    }
  }
}

// UTF-8 names without flag bit 11 from a Unix host (Info-ZIP's zip on Linux)
// read as UTF-8, other hosts' by the OEM page, on both paths: the host is
// only in the central record, which the scan meets after the entries.
TEST(CatalogueLoadTest, UnflaggedNamesTakeTheHostOfTheCentralRecord) {
  const struct {
    uint16_t madeBy;
    bool asUtf8;  // else by the OEM page, whatever the system makes of it
  } cases[] = {{0x031E, true}, {0x131E, true}, {0x0014, false}, {0x0A14, false}};
  for (const auto& c : cases) {
    ZipArchiveSpec spec{.prefix = std::vector<uint8_t>(64, 0x90),
                        .entries = {{.name = "caf\xC3\xA9.txt", .data = Text(5), .versionMadeBy = c.madeBy}}};
    const test::BuiltZip zip = test::BuildZip(spec);
    for (const bool scan : {false, true}) {
      SCOPED_TRACE(std::to_string(c.madeBy) + (scan ? " through the scan" : " through the directory"));
      auto open = LoadArchive(scan ? WithTrailer(zip.bytes) : zip.bytes);
      ASSERT_EQ(open.catalogue().Count(), 1);
      EXPECT_EQ(open.catalogue().ItemAt(0).EntryName == u"caf\u00E9.txt", c.asUtf8);
    }
  }
}

// An installer's program code holds the local-header signature (a compare
// against the constant compiles to its four bytes). The scan starts where the
// executable's image ends, so such bytes are never taken for entries.
TEST(CatalogueLoadTest, ScanPassesOverTheSignatureInsideProgramCode) {
  std::vector<uint8_t> code = tolmera::testing::MinimalPeImage(8192);
  const auto plant = [&](size_t at, std::vector<uint8_t> bytes) { std::copy(bytes.begin(), bytes.end(), code.begin() + at); };
  // Signature, then bytes read as version, flags, method, time, date, CRC,
  // sizes (1000 packed), name length 5 and extra length 0.
  const std::vector<uint8_t> header = {'P', 'K', 3, 4, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0xE8, 3, 0, 0, 0xE8, 3, 0, 0, 5, 0, 0, 0};
  plant(1000, header);
  plant(1030, {0, 'a', 'b', 'c', 'd'});  // a name starting with a zero byte
  plant(3000, header);
  plant(3030, {'a', 'b', 'c', 'd', 'e'});  // a clean name, but no record after its 1000 bytes
  ZipArchiveSpec spec{.prefix = code, .entries = {{.name = "real.txt", .data = Text(50)}}};
  auto open = LoadArchive(WithTrailer(test::BuildZip(spec).bytes));
  ASSERT_EQ(open.catalogue().Count(), 1);
  EXPECT_EQ(open.catalogue().ItemAt(0).EntryName, u"real.txt");
  EXPECT_EQ(EntryHeaderOffset(open.catalogue().ItemAt(0)), 8192u);
}

TEST(CatalogueLoadTest, EndRecordWithWrongCommentLengthIsRejected) {
  ZipArchiveSpec spec{.entries = {{.name = "a.txt", .data = Text(5)}}, .comment = "12345", .commentLengthDelta = -1};
  const auto bytes = test::BuildZip(spec).bytes;
  auto probe = testing::MakeManager(bytes, {.acceptDamaged = false});
  EXPECT_FALSE(probe.manager->ProbeArchive());
  EXPECT_EQ(probe.manager->EndRecord.Signature, 0u);
  auto scanned = LoadArchive(bytes);
  EXPECT_EQ(scanned.catalogue().Count(), 1);
  EXPECT_EQ(scanned.manager->DirectoryStart, static_cast<int64_t>(bytes.size()));
}

// The highest candidate whose comment length fits wins; an end-record
// signature inside the comment does not fit and is passed over.
TEST(CatalogueLoadTest, EndRecordSignatureInsideTheCommentIsPassedOver) {
  ZipArchiveSpec spec{.entries = {{.name = "a.txt", .data = Text(5)}}, .comment = "PK\x05\x06 inside"};
  auto open = testing::MakeManager(test::BuildZip(spec).bytes, {.acceptDamaged = false});
  ASSERT_TRUE(open.manager->ProbeArchive());
  EXPECT_EQ(open.manager->CommentBytes, "PK\x05\x06 inside");
}

int NativeErrorOf(const std::vector<uint8_t>& bytes, const testing::OpenOptions& options = {}) {
  try {
    LoadArchive(bytes, options);
  } catch (const EZFException& e) {
    EXPECT_EQ(e.Message(), ComposeErrorMessage(e.NativeError, nullptr)) << "the catalogue names no component";
    return e.NativeError;
  }
  return 0;
}

// The native error of loading with `manager`, 0 for none.
int LoadError(TZFDirManager& manager) {
  try {
    manager.LoadCatalogue();
  } catch (const EZFException& e) {
    return e.NativeError;
  }
  return 0;
}

TEST(CatalogueLoadTest, FailuresRaiseTheirNativeErrors) {
  ZipArchiveSpec good{.entries = {{.name = "a.txt", .data = Text(5)}, {.name = "b.txt", .data = Text(6)}}};
  const test::BuiltZip zip = test::BuildZip(good);
  ZipArchiveSpec nameless{.entries = {{.name = "", .data = Text(5)}, {.name = "b.txt", .data = Text(6)}}};
  ZipArchiveSpec zip64{.entries = {{.name = "a.txt", .data = Text(5)}}, .zip64EndRecord = true};
  const test::BuiltZip zip64Built = test::BuildZip(zip64);
  const size_t locator = zip64Built.endRecordPosition - TZFZip64Locator::kSize;
  const size_t zip64Record = locator - TZFZip64EndRecord::kSize;

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool acceptDamaged;
    int native;
  };
  const Case cases[] = {
      {"fewer than 22 bytes, nothing to scan", Bytes("PK\x05\x06 short"), true, 35},
      {"no local header anywhere", std::vector<uint8_t>(5000, 0x20), true, 35},
      {"local header with fewer than 30 bytes after it", Bytes("xxPK\x03\x04 twenty-four bytes...."), true, 35},
      {"only local headers whose extra area the scan refuses",
       test::MessWith(std::vector<uint8_t>(200, 0), [](std::vector<uint8_t>& b) {
         for (const size_t at : {size_t{10}, size_t{100}}) b[at] = 'P', b[at + 1] = 'K', b[at + 2] = 3, b[at + 3] = 4, b[at + 29] = 2;
       }), true, 35},
      {"central record without its signature",
       test::MessWith(zip.bytes, [&](std::vector<uint8_t>& b) { b[zip.centralDirectoryPosition + 1] = 'X'; }), false, 48},
      {"a record's extra length one too long",
       test::MessWith(zip.bytes, [&](std::vector<uint8_t>& b) { b[zip.centralDirectoryPosition + 30] = 1; }), false, 48},
      {"one entry fewer counted than the directory holds",
       test::MessWith(zip.bytes, [&](std::vector<uint8_t>& b) { b[zip.endRecordPosition + 10] = 1; }), false, 48},
      {"nameless entry followed by another, central directory", test::BuildZip(nameless).bytes, true, 59},
      {"nameless entry followed by another, scan", WithTrailer(test::BuildZip(nameless).bytes), true, 59},
      {"ZIP64 locator without a ZIP64 end record",
       test::MessWith(zip64Built.bytes, [&](std::vector<uint8_t>& b) { b[zip64Record + 3] = 0x07; }), true, 40},
      {"compressed sizes beyond the stream",
       test::MessWith(zip.bytes, [&](std::vector<uint8_t>& b) { b[zip.centralDirectoryPosition + 23] = 0x7F; }), false,
       57},
      {"more entries claimed than the directory can hold",
       test::MessWith(zip.bytes, [&](std::vector<uint8_t>& b) { b[zip.endRecordPosition + 10] = 3; }), false, 48},
      {"directory larger than what precedes the end record",
       test::MessWith(zip.bytes, [&](std::vector<uint8_t>& b) { b[zip.endRecordPosition + 14] = 1; }), false, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NativeErrorOf(c.bytes, {.acceptDamaged = c.acceptDamaged}), c.native);
  }
}

TEST(CatalogueLoadTest, NamelessLastEntryIsKept) {
  ZipArchiveSpec spec{.entries = {{.name = "a.txt", .data = Text(5)}, {.name = "", .data = Text(6)}}};
  for (const bool scan : {false, true}) {
    const auto bytes = test::BuildZip(spec).bytes;
    auto open = LoadArchive(scan ? WithTrailer(bytes) : bytes);
    ASSERT_EQ(open.catalogue().Count(), 2);
    EXPECT_EQ(open.catalogue().ItemAt(1).EntryName, u"");
  }
}

// A damaged directory falls back to the scan when damaged archives are
// accepted; otherwise its error comes out as it is.
TEST(CatalogueLoadTest, DamagedDirectoryFallsBackToTheScan) {
  ZipArchiveSpec spec{.entries = {{.name = "a.txt", .data = Text(5)}, {.name = "b.txt", .data = Text(6)}}};
  const test::BuiltZip zip = test::BuildZip(spec);
  const auto expected = WrittenEntries(spec, zip);
  const std::vector<uint8_t> damaged[] = {
      // Claims 0xFFFE entries: the catalogue is never sized for them.
      test::MessWith(zip.bytes, [&](std::vector<uint8_t>& b) { b[zip.endRecordPosition + 10] = 0xFE, b[zip.endRecordPosition + 11] = 0xFF; }),
      // 0xFFFF entries without ZIP64 records.
      test::MessWith(zip.bytes, [&](std::vector<uint8_t>& b) { b[zip.endRecordPosition + 10] = 0xFF, b[zip.endRecordPosition + 11] = 0xFF; }),
      // A name length that runs past the end of the stream.
      test::MessWith(zip.bytes, [&](std::vector<uint8_t>& b) { b[zip.centralDirectoryPosition + 29] = 0xF0; }),
      // One record's comment one byte longer: the next one is read a byte late.
      test::MessWith(zip.bytes, [&](std::vector<uint8_t>& b) { b[zip.centralDirectoryPosition + 32] = 1; }),
      // One entry fewer counted.
      test::MessWith(zip.bytes, [&](std::vector<uint8_t>& b) { b[zip.endRecordPosition + 10] = 1, b[zip.endRecordPosition + 8] = 1; }),
  };
  for (const auto& bytes : damaged) {
    auto open = LoadArchive(bytes);
    EXPECT_FALSE(open.manager->EndRecordMissing) << "the scan meets the end record";
    EXPECT_EQ(Listing(open.catalogue()), expected);
    EXPECT_EQ(open.manager->DirectoryStart, static_cast<int64_t>(bytes.size()));
  }
  EXPECT_THROW(LoadArchive(damaged[2], {.acceptDamaged = false}), EReadError);
}

// A ZIP64 end record claiming 2^32 - 1 entries in a tiny file.
TEST(CatalogueLoadTest, ClaimedCountCannotExhaustMemory) {
  ZipArchiveSpec spec{.entries = {{.name = "a.txt", .data = Text(5)}}, .zip64EndRecord = true};
  const test::BuiltZip zip = test::BuildZip(spec);
  const size_t record = zip.endRecordPosition - TZFZip64Locator::kSize - TZFZip64EndRecord::kSize;
  auto bytes = test::MessWith(zip.bytes, [&](std::vector<uint8_t>& b) {
    for (int i = 0; i < 4; ++i) b[record + 32 + i] = 0xFF;
  });
  auto open = LoadArchive(bytes);
  EXPECT_EQ(open.catalogue().Count(), 1);
  EXPECT_LT(open.catalogue().Allocated(), 100000);
  EXPECT_EQ(NativeErrorOf(bytes, {.acceptDamaged = false}), 48);
}

// 2 GiB of zeros with an end record at its end: a file the catalogue must
// not read into memory, whatever its records claim.
class SparseStream : public platform::Stream {
 public:
  SparseStream(int64_t size, std::vector<uint8_t> tail) : size_(size), tail_(std::move(tail)) {}
  size_t Read(void* buffer, size_t count) override {
    const auto n = static_cast<size_t>(std::clamp<int64_t>(size_ - position_, 0, static_cast<int64_t>(count)));
    auto* out = static_cast<uint8_t*>(buffer);
    const int64_t tailAt = size_ - static_cast<int64_t>(tail_.size());
    for (size_t i = 0; i < n; ++i) {
      const int64_t at = position_ + static_cast<int64_t>(i);
      out[i] = at >= tailAt ? tail_[static_cast<size_t>(at - tailAt)] : 0;
    }
    position_ += static_cast<int64_t>(n);
    return n;
  }
  size_t Write(const void*, size_t) override { return 0; }
  int64_t Seek(int64_t offset, platform::SeekOrigin origin) override {
    position_ = (origin == platform::SeekOrigin::Begin ? 0 : origin == platform::SeekOrigin::End ? size_ : position_) + offset;
    return position_;
  }
  void SetSize(int64_t) override {}
  int64_t Size() override { return size_; }

 private:
  int64_t size_;
  std::vector<uint8_t> tail_;
  int64_t position_ = 0;
};

// No count or size that a record claims sizes the catalogue beyond the
// records really read: a ZIP64 end record claiming two billion entries on
// the volume-set path, and an end record claiming 40 million in a sparse
// 2 GiB file, fail as damaged instead of exhausting memory.
TEST(CatalogueLoadTest, ClaimedCountsOnEveryPathCannotExhaustMemory) {
  ZipArchiveSpec spec{.entries = {{.name = "a.txt", .data = Text(5)}}, .zip64EndRecord = true};
  const test::BuiltZip zip = test::BuildZip(spec);
  const size_t record = zip.endRecordPosition - TZFZip64Locator::kSize - TZFZip64EndRecord::kSize;
  const auto claimed = test::MessWith(zip.bytes, [&](std::vector<uint8_t>& b) {
    const uint64_t count = 0x7FFFFFF0, size = count * TZFCentralDirHeader::kSize;
    for (int i = 0; i < 8; ++i) {
      b[record + 32 + i] = static_cast<uint8_t>(count >> (8 * i));
      b[record + 40 + i] = static_cast<uint8_t>(size >> (8 * i));
      b[record + 48 + i] = 0;
    }
  });
  class OneVolumeOfASet : public TZFPlainCatalogueHost {
   public:
    explicit OneVolumeOfASet(platform::Stream& volume) : volume_(volume) {}
    bool IsMultiVolume() const override { return true; }
    const platform::Stream* OwnStream() const override { return &volume_; }
    platform::Stream& SwitchToVolume(int32_t volume) override {
      if (volume != 0) RaiseZFError(native::kVolumeRequestCancelled);
      return volume_;
    }

   private:
    platform::Stream& volume_;
  };
  platform::MemoryStream volume(claimed);
  OneVolumeOfASet host(volume);
  TZFDirManager manager(volume, host, false);
  EXPECT_THROW(manager.LoadCatalogue(), EZFException);

  // The ZIP64 records of an archive without entries, claiming 40 million of
  // them in a directory filling the file.
  const test::BuiltZip empty = test::BuildZip({.zip64EndRecord = true});
  const size_t emptyRecord = empty.endRecordPosition - TZFZip64Locator::kSize - TZFZip64EndRecord::kSize;
  const auto tail = test::MessWith(std::vector<uint8_t>(empty.bytes.begin() + static_cast<std::ptrdiff_t>(emptyRecord), empty.bytes.end()),
                                   [](std::vector<uint8_t>& b) {
                                     const uint64_t count = 40'000'000, size = count * TZFCentralDirHeader::kSize;
                                     for (int i = 0; i < 8; ++i) {
                                       b[32 + i] = static_cast<uint8_t>(count >> (8 * i));
                                       b[40 + i] = static_cast<uint8_t>(size >> (8 * i));
                                     }
                                   });
  SparseStream claimedInFile(int64_t{2} << 30, tail);
  TZFPlainCatalogueHost strict(false);
  TZFDirManager strictManager(claimedInFile, strict, false);
  EXPECT_EQ(LoadError(strictManager), 48);
  EXPECT_LE(static_cast<size_t>(strictManager.Catalogue.Allocated()) * sizeof(TDirItem), size_t{24} << 20);
}

// A scan over a spanned or split set is refused.
TEST(CatalogueLoadTest, ScanOnAVolumeSetRaises44) {
  class SpanningHost : public TZFPlainCatalogueHost {
   public:
    bool IsMultiVolume() const override { return true; }
  } host;
  platform::MemoryStream stream(WithTrailer(test::BuildZip({.entries = {{.name = "a.txt"}}}).bytes));
  TZFDirManager manager(stream, host, false);
  EXPECT_EQ(LoadError(manager), 44);
}

// The central directory of a split set starts on volume 0 and goes on at
// the start of volume 1, which holds the end record.
TEST(CatalogueLoadTest, CentralDirectoryContinuesOnTheNextVolume) {
  ZipArchiveSpec spec{.entries = {{.name = "first.txt", .data = Text(5)}, {.name = "second.txt", .data = Text(6)},
                                  {.name = "third.txt", .data = Text(7)}}};
  const test::BuiltZip zip = test::BuildZip(spec);
  const size_t cut = zip.centralDirectoryPosition + TZFCentralDirHeader::kSize + 9;  // after the first header
  std::vector<uint8_t> last(zip.bytes.begin() + static_cast<std::ptrdiff_t>(cut), zip.bytes.end());
  const size_t end = zip.endRecordPosition - cut;
  last[end + 4] = 1;  // number of this disk
  last[end + 6] = 0;  // the directory starts on disk 0

  class VolumeHost : public TZFPlainCatalogueHost {
   public:
    std::vector<std::unique_ptr<platform::MemoryStream>> volumes;
    int32_t current = 1;
    std::vector<int32_t> asked;
    bool IsMultiVolume() const override { return true; }
    const platform::Stream* OwnStream() const override { return volumes[static_cast<size_t>(current)].get(); }
    int32_t CurrentVolume() const override { return current; }
    platform::Stream& SwitchToVolume(int32_t volume) override {
      asked.push_back(volume);
      current = volume;
      return *volumes[static_cast<size_t>(volume)];
    }
  } host;
  host.volumes.push_back(std::make_unique<platform::MemoryStream>(
      std::vector<uint8_t>(zip.bytes.begin(), zip.bytes.begin() + static_cast<std::ptrdiff_t>(cut))));
  host.volumes.push_back(std::make_unique<platform::MemoryStream>(last));

  TZFDirManager manager(*host.volumes[1], host, false);
  manager.LoadCatalogue();
  EXPECT_EQ(host.asked, (std::vector<int32_t>{0, 1}));
  ASSERT_EQ(manager.Catalogue.Count(), 3);
  EXPECT_EQ(manager.Catalogue.ItemAt(2).EntryName, u"third.txt");
  EXPECT_EQ(manager.DirectoryStart, static_cast<int64_t>(zip.centralDirectoryPosition));
  EXPECT_EQ(manager.PrefixLength, 0);
}

TEST(CatalogueLoadTest, NewArchiveGetsAnEmptyEndRecord) {
  TZFPlainCatalogueHost host;
  platform::MemoryStream stream;
  TZFDirManager manager(stream, host, true);
  manager.WriteCatalogue(true, stream);
  EXPECT_EQ(stream.Bytes(), test::BuildZip({}).bytes);
  auto reopened = LoadArchive(stream.Bytes(), {.acceptDamaged = false});
  EXPECT_EQ(reopened.catalogue().Count(), 0);
}

}  // namespace
}  // namespace tolmera::engine
