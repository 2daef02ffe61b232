// Archives made at test time by Info-ZIP zip, 7-Zip and Python's zipfile,
// loaded through both catalogue paths (the central directory as made, the
// local-header scan with the installer's trailer appended), must list what
// Python's zipfile lists: sizes, CRC-32s, times, absolute offsets, folders,
// and names where they are ASCII or flagged UTF-8 (other name bytes depend on
// the code pages). Skipped where the tools are missing (the Windows build
// under Wine).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text.h"
#include "tests/engine/catalogue/catalogue_test_support.h"
#include "tests/support/peer_samples.h"
#include "tests/support/shell.h"
#include "tests/support/temp_dir.h"

namespace tolmera::engine {
namespace {

namespace fs = std::filesystem;
using testing::ExpectedEntry;
using testing::RunShell;

// A file of `folder` as the shell takes it.
std::string Quoted(const ::tolmera::testing::TempDir& folder, const std::string& name = "") {
  return ::tolmera::testing::ShellQuoted((folder.native() / name).string());
}

// Python's listing; names that are neither ASCII nor flagged UTF-8 are
// replaced by "?" here and in ours.
std::vector<ExpectedEntry> PythonListing(const ::tolmera::testing::TempDir& folder) {
  const auto out = RunShell(
      "python3 -c 'import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\n"
      "for i in z.infolist():\n"
      "    name = i.filename if (i.flag_bits & 0x800) or i.filename.isascii() else \"?\"\n"
      "    y, mo, d, h, mi, s = i.date_time\n"
      "    fields = (i.header_offset, i.file_size, i.compress_size, i.CRC,\n"
      "              (y - 1980) << 9 | mo << 5 | d, h << 11 | mi << 5 | s // 2, int(i.is_dir()))\n"
      "    sys.stdout.buffer.write((\" \".join(map(str, fields)) + \" \" + name + \"\\n\").encode())' " +
      Quoted(folder, "out.zip"));
  std::vector<ExpectedEntry> entries;
  if (!out) return entries;
  size_t start = 0;
  while (start < out->size()) {
    const size_t end = out->find('\n', start);
    unsigned long long offset, size, packed;
    unsigned crc, date, time, folderFlag;
    int consumed = 0;
    const std::string line = out->substr(start, end - start);
    std::sscanf(line.c_str(), "%llu %llu %llu %u %u %u %u %n", &offset, &size, &packed, &crc, &date, &time,
                &folderFlag, &consumed);
    entries.push_back({platform::Utf8ToUtf16(line.substr(static_cast<size_t>(consumed))), size, packed, crc, offset,
                       static_cast<uint16_t>(date), static_cast<uint16_t>(time), folderFlag != 0});
    start = end + 1;
  }
  return entries;
}

std::vector<ExpectedEntry> OurListing(const TZFDirArray& catalogue) {
  auto entries = testing::Listing(catalogue);
  for (int32_t i = 0; i < catalogue.Count(); ++i) {
    const auto& item = catalogue.ItemAt(i);
    const bool ascii = std::all_of(item.EntryName.begin(), item.EntryName.end(), [](char16_t c) { return c < 0x80; });
    if (!ascii && (item.CentralHeader.Flags & kFlagUtf8Name) == 0) entries[static_cast<size_t>(i)].name.assign(1, u'?');
  }
  return entries;
}

// Folders keep their stored offsets (nothing is read there); Python corrects them.
std::vector<ExpectedEntry> WithoutFolderOffsets(std::vector<ExpectedEntry> entries) {
  for (auto& entry : entries) {
    if (entry.folder) entry.headerOffset = 0;
  }
  return entries;
}

struct ToolFixture {
  const char* name;
  const char* tool;
  const char* recipe;  // run in the folder; makes out.zip
};

const char kPythonZip64[] =
    "python3 -c 'import zipfile\n"
    "with zipfile.ZipFile(\"out.zip\", \"w\", zipfile.ZIP_DEFLATED, allowZip64=True) as z:\n"
    "    for name, data in ((\"Привет.txt\", b\"hello \" * 100), (\"日本/語.bin\", bytes(range(256))),\n"
    "                       (\"plain.txt\", b\"\"), (\"Ärger/\", b\"\")):\n"
    "        if name.endswith(\"/\"): z.mkdir(name)\n"
    "        else:\n"
    "            with z.open(name, \"w\", force_zip64=True) as f: f.write(data)'";

const char kPythonStreamed[] =
    "python3 -c 'import sys, zipfile\n"
    "with zipfile.ZipFile(sys.stdout.buffer, \"w\", zipfile.ZIP_DEFLATED) as z:\n"
    "    z.writestr(\"a.txt\", \"streamed \" * 50)\n"
    "    with z.open(\"big.bin\", \"w\", force_zip64=True) as f: f.write(bytes(range(256)) * 40)\n"
    "    z.writestr(\"Ωmega.txt\", \"\")' | cat > out.zip";

const ToolFixture kFixtures[] = {
    {"Info-ZIP: deflated and stored, folders, empty files", "zip",
     "zip -q -r out.zip text.txt dir empty.txt && zip -q -0 out.zip stored.txt"},
    {"Info-ZIP -0", "zip", "zip -q -0 -r out.zip text.txt dir empty.txt"},
    {"Info-ZIP streamed: bit 3, 16-byte descriptors", "zip", "zip -q -fz- -r - text.txt dir empty.txt | cat > out.zip"},
    {"Info-ZIP streamed: ZIP64 local headers, 24-byte descriptors", "zip",
     "zip -q -r - text.txt dir empty.txt | cat > out.zip"},
    {"Info-ZIP -fz: forced ZIP64", "zip", "zip -q -fz -r out.zip text.txt dir empty.txt"},
    {"Info-ZIP: a stored archive inside", "zip",
     "zip -q -0 inner.zip text.txt stored.txt && zip -q -0 out.zip inner.zip empty.txt"},
    {"Info-ZIP streamed: a stored archive inside", "zip",
     "zip -q -0 inner.zip text.txt stored.txt && zip -q -0 - inner.zip empty.txt | cat > out.zip"},
    {"Info-ZIP behind a 4096-byte stub, offsets adjusted by zip -A", "zip",
     "python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 16)' > stub && "
     "zip -q -r a.zip text.txt dir && cat stub a.zip > out.zip && zip -q -A out.zip"},
    {"Info-ZIP -fz behind a 4096-byte stub, offsets not adjusted", "zip",
     "python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 16)' > stub && "
     "zip -q -fz -r a.zip text.txt dir && cat stub a.zip > out.zip"},
    {"7-Zip: deflated", "7z", "7z a -tzip -bd out.zip text.txt dir empty.txt > /dev/null"},
    {"7-Zip: stored", "7z", "7z a -tzip -mx0 -bd out.zip text.txt dir empty.txt > /dev/null"},
    {"Python: forced ZIP64, UTF-8 names", "python3", kPythonZip64},
    {"Python streamed: descriptors, one of them 24 bytes", "python3", kPythonStreamed},
};

TEST(RealToolCatalogueTest, BothPathsListWhatPythonLists) {
  if (!testing::HaveTool("python3")) GTEST_SKIP() << "python3 missing";
  for (const auto& fixture : kFixtures) {
    SCOPED_TRACE(fixture.name);
    if (!testing::HaveTool(fixture.tool)) {
      ADD_FAILURE() << fixture.tool << " missing";
      continue;
    }
    ::tolmera::testing::TempDir folder;
    ::tolmera::testing::WritePeerSampleFiles(folder.native());
    ASSERT_TRUE(RunShell("cd " + Quoted(folder) + " && " + fixture.recipe)) << fixture.recipe;
    const auto expected = PythonListing(folder);
    ASSERT_FALSE(expected.empty());
    const auto bytes = folder.Read("out.zip");
    {
      SCOPED_TRACE("central directory");
      auto open = testing::LoadArchive(bytes, {.acceptDamaged = false});
      EXPECT_EQ(WithoutFolderOffsets(OurListing(open.catalogue())), WithoutFolderOffsets(expected));
    }
    {
      SCOPED_TRACE("local-header scan");
      auto open = testing::LoadArchive(testing::WithTrailer(bytes));
      EXPECT_EQ(WithoutFolderOffsets(OurListing(open.catalogue())), WithoutFolderOffsets(expected));
    }
  }
}

}  // namespace
}  // namespace tolmera::engine
