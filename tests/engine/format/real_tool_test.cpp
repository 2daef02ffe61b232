// Archives made at test time by other tools (the shared peer recipes), read
// through our records, must list the names, sizes, CRCs and offsets that
// Python's zipfile lists. The other way round, archives from our test writer
// must satisfy Python's zipfile, CRC check included, so the writer cannot
// share a fault with the reader unnoticed. Needs python3 (and the recipes'
// tools) on the path; skipped without.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/format/entry_description.h"
#include "engine/format/records.h"
#include "platform/text.h"
#include "tests/support/peer_archives.h"
#include "tests/support/peer_listing.h"
#include "tests/support/shell.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

namespace tolmera::engine {
namespace {

struct Listed {
  std::u16string name;  // "?" when neither ASCII nor flagged UTF-8 (code pages decide it)
  uint64_t size = 0;
  uint64_t compressedSize = 0;
  uint32_t crc = 0;
  uint64_t headerOffset = 0;
  bool operator==(const Listed&) const = default;
};

void PrintTo(const Listed& e, std::ostream* os) {
  *os << platform::Utf16ToUtf8(e.name) << " size " << e.size << " packed " << e.compressedSize
      << " crc " << e.crc << " at " << e.headerOffset;
}

std::vector<Listed> PythonListing(const std::filesystem::path& zip) {
  std::vector<Listed> entries;
  const auto listing = tolmera::testing::PeerListing(zip);
  if (!listing) return entries;
  for (const auto& e : *listing) {
    entries.push_back({e.nameIsText ? platform::Utf8ToUtf16(e.name) : u"?", e.size, e.packedSize, e.crc,
                       e.headerOffset});
  }
  return entries;
}

// Our listing: the end record (with its comment length matching), the ZIP64
// locator and record when present, then every central header read and
// described. Each entry's local header must agree; a signed 16-byte
// descriptor, where the entry has one, must repeat CRC and sizes.
std::vector<Listed> OurListing(const std::vector<uint8_t>& file) {
  std::vector<Listed> entries;
  size_t endPos = file.size() - TZFEndRecord::kSize;
  std::optional<TZFEndRecord> end;
  for (;; --endPos) {
    platform::ByteReader r(std::span<const uint8_t>(file).subspan(endPos));
    end = ReadRecord<TZFEndRecord>(r);
    if (end->Signature == kEndRecordSignature && end->CommentLength == r.remaining()) break;
    if (endPos == 0) return entries;
  }
  uint64_t directoryOffset = end->DirectoryOffset;
  uint64_t count = end->TotalEntries;
  platform::ByteReader locatorReader(std::span<const uint8_t>(file).subspan(endPos - TZFZip64Locator::kSize));
  if (const auto locator = ReadRecord<TZFZip64Locator>(locatorReader);
      locator && locator->Signature == kZip64LocatorSignature) {
    platform::ByteReader r(std::span<const uint8_t>(file).subspan(locator->EndRecordOffset));
    const auto z64 = ReadRecord<TZFZip64EndRecord>(r);
    EXPECT_EQ(z64->Signature, kZip64EndRecordSignature);
    directoryOffset = z64->DirectoryOffset;
    count = z64->TotalEntries;
  }
  platform::ByteReader dir(std::span<const uint8_t>(file).subspan(directoryOffset));
  for (uint64_t i = 0; i < count; ++i) {
    const auto h = ReadRecord<TZFCentralDirHeader>(dir);
    const auto name = dir.bytes(h->NameLength);
    const auto extra = dir.bytes(h->ExtraLength);
    dir.skip(h->CommentLength);
    EXPECT_TRUE(dir.ok());
    const auto entry = DescribeEntry(*h, name, extra, true);
    const auto pick = [](uint32_t field, uint64_t wide) { return field == kZip64Marker32 ? wide : field; };
    const bool text = (h->Flags & kFlagUtf8Name) != 0 ||
                      std::all_of(name.begin(), name.end(), [](uint8_t c) { return c < 0x80; });
    Listed e{text ? entry.Name() : u"?", pick(h->UncompressedSize, entry.Zip64.UncompressedSize),
             pick(h->CompressedSize, entry.Zip64.CompressedSize), h->Crc32,
             pick(h->HeaderOffset, entry.Zip64.HeaderOffset)};
    entries.push_back(e);

    platform::ByteReader local(std::span<const uint8_t>(file).subspan(e.headerOffset));
    const auto l = ReadRecord<TZFLocalFileHeader>(local);
    EXPECT_EQ(l->Signature, kLocalFileHeaderSignature);
    const auto localName = local.bytes(l->NameLength);
    EXPECT_TRUE(std::equal(name.begin(), name.end(), localName.begin(), localName.end()));
    local.skip(l->ExtraLength);
    local.skip(e.compressedSize);
    // A signed descriptor with 32-bit sizes must repeat the central values.
    if ((l->Flags & kFlagDataDescriptor) != 0 && l->CompressedSize != kZip64Marker32) {
      const auto d = ReadRecord<TZFDataDescriptor>(local);
      if (d->Signature == kDataDescriptorSignature) {
        EXPECT_EQ(d->Crc32, e.crc);
        EXPECT_EQ(d->CompressedSize, e.compressedSize);
        EXPECT_EQ(d->UncompressedSize, e.size);
      }
    }
    EXPECT_TRUE(local.ok());
  }
  return entries;
}

std::vector<uint8_t> Repeated(const std::string& text, int times) {
  std::vector<uint8_t> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), text.begin(), text.end());
  return out;
}

TEST(RealToolArchiveTest, OurRecordsListWhatPythonLists) {
  if (!tolmera::testing::HaveTool("python3")) GTEST_SKIP() << "python3 missing";
  for (const auto& recipe : tolmera::testing::PeerRecipes()) {
    // The walker below takes offsets as they stand.
    if (recipe.offsetsShifted) continue;
    SCOPED_TRACE(recipe.name);
    if (!tolmera::testing::HaveTool(recipe.tool)) {
      ADD_FAILURE() << recipe.tool << " missing";
      continue;
    }
    tolmera::testing::TempDir folder;
    ASSERT_TRUE(tolmera::testing::MakePeerArchive(folder.native(), recipe)) << recipe.recipe;
    const auto expected = PythonListing(folder.native() / "out.zip");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(OurListing(folder.Read("out.zip")), expected);
  }
}

// Two layouts: a prefix whose length the offsets include, with ZIP64 end
// records and a comment; and a prefix the offsets ignore, with a trailer
// after the end record (Python finds the prefix from the directory's
// position and reports file positions in both).
TEST(RealToolArchiveTest, PythonReadsWhatOurWriterMakes) {
  if (!tolmera::testing::HaveTool("python3")) GTEST_SKIP() << "python3 missing";
  using test::Bytes;
  using test::Zip64Use;
  test::ZipArchiveSpec adjusted;
  adjusted.prefix = Bytes("a self-extractor image would be here");
  adjusted.offsetsIncludePrefix = true;
  adjusted.comment = "archive comment";
  adjusted.zip64EndRecord = true;
  adjusted.entries = {
      {.name = "stored.txt", .data = Bytes("stored bytes")},
      {.name = "deflated.txt", .data = Repeated("abc", 1000), .deflate = true},
      {.name = "signed.txt", .data = Bytes("after it a descriptor"), .deflate = true,
       .descriptor = TZFDescriptorForm::kSigned32},
      {.name = "unsigned.txt", .data = Bytes("descriptor without signature"),
       .descriptor = TZFDescriptorForm::kUnsigned32},
      {.name = "zip64-block.txt", .data = Bytes("normal sizes, block anyway"), .zip64 = Zip64Use::kBlockOnly},
      {.name = "zip64-marked.txt", .data = Repeated("z", 5000), .deflate = true, .zip64 = Zip64Use::kMarked},
      {.name = "\xCE\xB1\xCE\xBB.txt", .data = Bytes("utf-8 name"), .flags = kFlagUtf8Name},
      {.name = "folder/", .externalAttributes = 0x10},
  };
  test::ZipArchiveSpec trailing;
  trailing.prefix = Bytes("prefix the offsets do not count");
  trailing.entries = {
      {.name = "a.txt", .data = Bytes("first")},
      {.name = "b.txt", .data = Repeated("second ", 50), .deflate = true,
       .descriptor = TZFDescriptorForm::kSigned64, .zip64 = Zip64Use::kMarked},
  };
  trailing.trailer = {1, 2, 3, 4, 5, 6};

  for (const auto* spec : {&adjusted, &trailing}) {
    const test::BuiltZip zip = test::BuildZip(*spec);
    tolmera::testing::TempDir folder;
    folder.Write("ours.zip", zip.bytes);
    const auto listed = PythonListing(folder.native() / "ours.zip");
    ASSERT_EQ(listed.size(), spec->entries.size());
    for (size_t i = 0; i < listed.size(); ++i) {
      const auto& entry = spec->entries[i];
      SCOPED_TRACE(entry.name);
      EXPECT_EQ(listed[i].name, platform::Utf8ToUtf16(entry.name));
      EXPECT_EQ(listed[i].size, entry.data.size());
      EXPECT_EQ(listed[i].crc, test::Crc32(entry.data));
      EXPECT_EQ(listed[i].headerOffset, zip.localHeaderPositions[i]);
    }
    // Our test walker needs an exact comment length and absolute offsets.
    if (spec == &adjusted) {
      EXPECT_EQ(OurListing(zip.bytes), listed);
    }
  }
}

}  // namespace
}  // namespace tolmera::engine
