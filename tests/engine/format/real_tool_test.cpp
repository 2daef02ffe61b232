// Archives made at test time by other tools, read through our records, must
// list the names, sizes, CRCs and offsets that Python's zipfile lists. The
// other way round, archives from our test writer must satisfy Python's
// zipfile, CRC check included, so the writer cannot share a fault with the
// reader unnoticed. Needs `zip` and `python3` on the path; skipped without.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/format/entry_description.h"
#include "tests/support/peer_samples.h"
#include "tests/support/shell.h"
#include "tests/support/temp_dir.h"
#include "engine/format/records.h"
#include "platform/text.h"
#include "tests/support/zip_writer.h"

namespace tolmera::engine {
namespace {

namespace fs = std::filesystem;

struct Listed {
  std::u16string name;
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

using tolmera::testing::RunShell;

bool HaveTools() { return tolmera::testing::HaveTool("zip") && tolmera::testing::HaveTool("python3"); }

// A file of `folder` as the shell takes it.
std::string Quoted(const tolmera::testing::TempDir& folder, const std::string& name = "") {
  return tolmera::testing::ShellQuoted((folder.native() / name).string());
}

// Python's zipfile listing, one entry per line: offset, size, packed, CRC, name.
std::vector<Listed> PythonListing(const std::string& quotedPath) {
  const auto out = RunShell(
      "python3 -c 'import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\n"
      "for i in z.infolist():\n"
      "    sys.stdout.buffer.write(f\"{i.header_offset}\\t{i.file_size}\\t{i.compress_size}\\t{i.CRC}\\t"
      "{i.filename}\\n\".encode())' " +
      quotedPath);
  if (!out) return {};
  std::vector<Listed> entries;
  size_t start = 0;
  while (start < out->size()) {
    const size_t end = out->find('\n', start);
    char name[1024] = {};
    unsigned long long offset, size, packed;
    unsigned crc;
    std::sscanf(out->substr(start, end - start).c_str(), "%llu\t%llu\t%llu\t%u\t%1023[^\n]", &offset,
                &size, &packed, &crc, name);
    entries.push_back({platform::Utf8ToUtf16(name), size, packed, crc, offset});
    start = end + 1;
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
    Listed e{entry.Name(), pick(h->UncompressedSize, entry.Zip64.UncompressedSize),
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

struct ToolFixture {
  const char* name;
  const char* recipe;  // run in a folder holding the files below; makes out.zip
};

TEST(RealToolArchiveTest, OurRecordsListWhatPythonLists) {
  if (!HaveTools()) GTEST_SKIP() << "zip or python3 missing";
  const ToolFixture fixtures[] = {
      {"Info-ZIP: deflated, stored, empty file, folders", "zip -q -r out.zip text.txt dir empty.txt && zip -q -0 out.zip stored.txt"},
      {"Info-ZIP: forced ZIP64 (only the marked central fields in the block)", "zip -q -fz out.zip text.txt empty.txt"},
      {"Info-ZIP: streamed, bit 3 with a 16-byte descriptor", "zip -q -fz- - - < text.txt | cat > out.zip"},
      {"Info-ZIP: streamed ZIP64, bit 3 with a 24-byte descriptor", "zip -q - - < text.txt | cat > out.zip"},
      {"Python: UTF-8 names set bit 11",
       "python3 -c 'import zipfile\n"
       "with zipfile.ZipFile(\"out.zip\", \"w\") as z:\n"
       "    z.writestr(\"Привет.txt\", \"hello \" * 100, zipfile.ZIP_DEFLATED)\n"
       "    z.writestr(\"日本/語.bin\", bytes(range(256)))\n"
       "    z.writestr(\"Ärger/\", \"\")'"},
  };
  for (const auto& fixture : fixtures) {
    SCOPED_TRACE(fixture.name);
    tolmera::testing::TempDir folder;
    tolmera::testing::WritePeerSampleFiles(folder.native());
    ASSERT_TRUE(RunShell("cd " + Quoted(folder) + " && " + fixture.recipe)) << fixture.recipe;
    const auto expected = PythonListing(Quoted(folder, "out.zip"));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(OurListing(folder.Read("out.zip")), expected);
  }
}

// Two layouts: a prefix whose length the offsets include, with ZIP64 end
// records and a comment; and a prefix the offsets ignore, with a trailer
// after the end record (Python finds the prefix from the directory's
// position and reports file positions in both).
TEST(RealToolArchiveTest, PythonReadsWhatOurWriterMakes) {
  if (!HaveTools()) GTEST_SKIP() << "zip or python3 missing";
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
    const auto listed = PythonListing(Quoted(folder, "ours.zip"));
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
