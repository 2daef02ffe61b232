// Volume sets: how opening settles one file, a split set or a spanned set,
// the volume requests with and without handlers, and reading through the
// volumes. The split sets are cut at test time from the test writer's
// archives (SplitIntoVolumes), with the central directory itself crossing
// from one volume into the next, and made by Info-ZIP where it is installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "engine/catalogue/dir_manager.h"
#include "engine/component/zip_archiver.h"
#include "engine/extract/decode_entry.h"
#include "platform/text.h"
#include "tests/engine/component/component_test_support.h"

namespace tolmera::engine {
namespace {

using component_test::EntryNames;
using component_test::ErrorOf;
using component_test::ReadStoredEntry;
using component_test::RecordingPrompts;
using component_test::SplitIntoVolumes;
using testing::TempDir;

const std::string kCancelled =
    "ZipArchiver1: Cannot open archive file. Opening aborted or invalid file - Native error: 00045";

std::vector<uint8_t> Noise(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// An extra block of an unknown kind: 16 bytes of data.
const std::vector<uint8_t> kUnknownExtraBlock = {0xFE, 0xCA, 16, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Three stored entries over three volumes (the second with a local extra
// field): volume 0 ends inside the first
// entry's data, volume 1 holds the rest of it, the other two entries and
// the first central header; volume 2 the other central headers and the end
// record.
// Other cuts may be chosen from the one-file archive's layout.
struct ThreeVolumes {
  using Cuts = std::function<std::vector<uint64_t>(const test::BuiltZip&)>;
  std::vector<uint8_t> first = Noise(3000, 1);
  std::vector<std::vector<uint8_t>> volumes;

  explicit ThreeVolumes(const Cuts& cuts = [](const test::BuiltZip& zip) {
    const uint64_t insideFirst = zip.localHeaderPositions[0] + 1000;
    const uint64_t secondCentralHeader = zip.centralDirectoryPosition + TZFCentralDirHeader::kSize + 9;
    return std::vector<uint64_t>{insideFirst, secondCentralHeader};
  }) {
    test::ZipArchiveSpec spec;
    spec.entries = {{.name = "first.bin", .data = first},
                    {.name = "second.txt", .data = test::Bytes("second"), .localExtra = kUnknownExtraBlock},
                    {.name = "third.txt", .data = test::Bytes("third")}};
    const test::BuiltZip zip = test::BuildZip(spec);
    volumes = SplitIntoVolumes(zip, cuts(zip));
  }
  void WriteAs(const TempDir& dir, const std::vector<std::string>& names) const {
    for (size_t i = 0; i < names.size(); ++i) {
      if (!names[i].empty()) dir.Write(names[i], volumes[i]);
    }
  }
};

const std::vector<std::string> kThreeNames = {"first.bin", "second.txt", "third.txt"};

class VolumeSet : public ::testing::Test {
 protected:
  VolumeSet() { zip.Prompts = &prompts; }
  TempDir dir;
  ThreeVolumes set;
  RecordingPrompts prompts;
  TZipArchiver zip{u"ZipArchiver1"};
};

TEST_F(VolumeSet, SplitSetWithPlainNamesOpensAndReadsAcrossVolumes) {
  // Lower-case ".z01" as Info-ZIP writes it; the engine forms ".Z01".
  set.WriteAs(dir, {"arc.z01", "arc.z02", "arc.zip"});
  zip.FileName = dir.Path("arc.zip");
  zip.Open();
  EXPECT_EQ(zip.SpanningMode(), smSplitting);
  EXPECT_FALSE(zip.SpanningOptions.AdvancedNaming);
  EXPECT_EQ(zip.VolumeInfo.LastVolumeNumber, 2);
  EXPECT_EQ(EntryNames(zip), kThreeNames);
  EXPECT_EQ(ReadStoredEntry(zip, 0), set.first);
  EXPECT_EQ(ReadStoredEntry(zip, 2), test::Bytes("third"));
  EXPECT_TRUE(prompts.Asked.empty()) << "split sets ask nobody while their files exist";
}

// A volume may end anywhere: inside a local header (its name or extra field
// goes on in the next volume) or inside a central record, which is then read
// from its two pieces. The catalogue and the entry decoding read it as the
// one-file archive.
TEST(VolumeCuts, HeadersCutByAVolumeEndReadAsInTheOneFileArchive) {
  using Zip = test::BuiltZip;
  using Cuts = std::vector<uint64_t>;
  constexpr uint64_t kLocal = TZFLocalFileHeader::kSize;
  constexpr uint64_t kCentral = TZFCentralDirHeader::kSize;
  const struct {
    const char* name;
    ThreeVolumes::Cuts cuts;
  } cases[] = {
      {"a local header's fixed part", [](const Zip& z) { return Cuts{z.localHeaderPositions[1] + 10}; }},
      {"a local header's name", [](const Zip& z) { return Cuts{z.localHeaderPositions[1] + kLocal + 2}; }},
      {"a local header's extra field",
       [](const Zip& z) { return Cuts{z.localHeaderPositions[1] + kLocal + 10 + 5}; }},
      {"the first central record's fixed part", [](const Zip& z) { return Cuts{z.centralDirectoryPosition + 20}; }},
      {"the first central record's name",
       [](const Zip& z) { return Cuts{z.centralDirectoryPosition + kCentral + 4}; }},
      {"a local header and the second central record",
       [](const Zip& z) {
         return Cuts{z.localHeaderPositions[1] + 10, z.centralDirectoryPosition + kCentral + 9 + 30};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ThreeVolumes set(c.cuts);
    TempDir dir;
    set.WriteAs(dir, set.volumes.size() == 2 ? std::vector<std::string>{"arc.z01", "arc.zip"}
                                             : std::vector<std::string>{"arc.z01", "arc.z02", "arc.zip"});
    TZipArchiver zip(u"ZipArchiver1");
    zip.FileName = dir.Path("arc.zip");
    zip.Open();
    EXPECT_EQ(zip.SpanningMode(), smSplitting);
    ASSERT_EQ(EntryNames(zip), kThreeNames);
    const std::vector<std::vector<uint8_t>> contents = {set.first, test::Bytes("second"), test::Bytes("third")};
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(ReadStoredEntry(zip, i), contents[static_cast<size_t>(i)]) << kThreeNames[static_cast<size_t>(i)];
      platform::MemoryStream decoded;
      DecodeEntry(zip, i, decoded);
      EXPECT_EQ(decoded.Bytes(), contents[static_cast<size_t>(i)]) << kThreeNames[static_cast<size_t>(i)];
    }
  }
}

TEST_F(VolumeSet, SplitSetUnderTheOtherNamingSwitchesTheNaming) {
  set.WriteAs(dir, {"arc_001.zip", "arc_002.zip", "arc.zip"});
  zip.FileName = dir.Path("arc.zip");
  zip.Open();
  EXPECT_EQ(zip.SpanningMode(), smSplitting);
  EXPECT_TRUE(zip.SpanningOptions.AdvancedNaming);
  EXPECT_EQ(EntryNames(zip), kThreeNames);
  EXPECT_EQ(ReadStoredEntry(zip, 0), set.first);
}

TEST_F(VolumeSet, VolumeEventsGetTheOfferedNamesAndOneBasedMiddleNumbers) {
  set.WriteAs(dir, {"arc.Z01", "arc.Z02", "arc.zip"});
  std::vector<std::string> requests;
  const auto record = [&](const std::string& kind, const std::u16string& name) {
    requests.push_back(kind + " " + platform::Utf16ToUtf8(FileNamePart(name)));
  };
  zip.OnRequestFirstVolume = [&](TZFBaseArchiver&, std::u16string& name, bool& cancel) {
    EXPECT_FALSE(cancel);
    record("first", name);
  };
  zip.OnRequestLastVolume = [&](TZFBaseArchiver&, std::u16string& name, bool&) { record("last", name); };
  zip.OnRequestMiddleVolume = [&](TZFBaseArchiver&, int32_t number, std::u16string& name, bool&) {
    record("middle#" + std::to_string(number), name);
  };
  zip.FileName = dir.Path("arc.zip");
  zip.Open();
  EXPECT_EQ(requests, (std::vector<std::string>{"middle#2 arc.Z02", "last arc.zip"}))
      << "the catalogue starts in volume 1 and crosses into the last";
  requests.clear();
  EXPECT_EQ(ReadStoredEntry(zip, 0), set.first);
  EXPECT_EQ(requests, (std::vector<std::string>{"first arc.Z01", "middle#2 arc.Z02"}));

  // An empty name ends a switch where it is.
  zip.OnRequestFirstVolume = [](TZFBaseArchiver&, std::u16string& name, bool&) { name.clear(); };
  zip.SwitchVolume(0);
  EXPECT_EQ(FileNamePart(zip.VolumeFileName), u"arc.Z02");

  zip.OnRequestFirstVolume = [](TZFBaseArchiver&, std::u16string&, bool& cancel) { cancel = true; };
  EXPECT_EQ(ErrorOf([&] { zip.SwitchVolume(0); }), kCancelled);
}

TEST_F(VolumeSet, MissingVolumeOfASplitSetIsACancelledRequest) {
  set.WriteAs(dir, {"", "arc.Z02", "arc.zip"});
  zip.FileName = dir.Path("arc.zip");
  zip.Open();
  EXPECT_EQ(zip.SpanningMode(), smSplitting);
  EXPECT_EQ(ErrorOf([&] { ReadStoredEntry(zip, 0); }), kCancelled);
  EXPECT_TRUE(prompts.Asked.empty()) << "split sets do not ask for disks";
}

TEST_F(VolumeSet, LastVolumeAloneIsASpannedDisk) {
  set.WriteAs(dir, {"", "", "arc.zip"});
  zip.FileName = dir.Path("arc.zip");
  EXPECT_EQ(ErrorOf([&] { zip.Open(); }), kCancelled) << "asked for disk #2, answered safely";
  EXPECT_EQ(zip.SpanningMode(), smSpanning);
  EXPECT_EQ(prompts.Asked, std::vector<std::u16string>{u"Please insert disk #2"});
}

TEST_F(VolumeSet, EndRecordOfAnotherDiskInAnExeOpensAsOneFile) {
  set.WriteAs(dir, {"", "", "setup.exe"});
  zip.FileName = dir.Path("setup.exe");
  try {
    zip.Open();
  } catch (const EZFException&) {
    // The catalogue of a lone last volume may not load; the mode is the point.
  }
  EXPECT_EQ(zip.SpanningMode(), smNone);
  EXPECT_TRUE(prompts.Asked.empty());
}

#ifndef _WIN32
// A spanned set: every disk holds a file of the same name, and the prompts
// object plays the user who swaps the disks in the drive. (Windows keeps
// the open volume locked against the swap, so this runs on POSIX only.)
TEST_F(VolumeSet, SpannedSetOnARemovableDriveAsksForEachDisk) {
  std::filesystem::create_directory(dir.native() / "drive");
  const auto insert = [&](size_t volume) { dir.Write("drive/disk.zip", set.volumes[volume]); };
  insert(0);
  prompts.DiskAnswer = [&](int32_t disk) {
    insert(disk == 0 ? 0 : disk < 0 ? 2 : static_cast<size_t>(disk - 1));
    return true;
  };
  zip.RemovableDriveQuery = [](const std::u16string& path) { return path.find(u"drive") != std::u16string::npos; };
  zip.FileName = dir.Path("drive/disk.zip");
  zip.Open();
  EXPECT_EQ(zip.SpanningMode(), smSpanning);
  EXPECT_EQ(EntryNames(zip), kThreeNames);
  EXPECT_EQ(ReadStoredEntry(zip, 0), set.first);
  EXPECT_EQ(prompts.Asked, (std::vector<std::u16string>{u"Please insert the last disk", u"Please insert disk #2",
                                                        u"Please insert the last disk", u"Please insert the first disk",
                                                        u"Please insert disk #2"}));
}
#endif

TEST_F(VolumeSet, LastDiskMissingFromTheInsertedDiskIsAskedForAgain) {
  std::filesystem::create_directory(dir.native() / "drive");
  zip.RemovableDriveQuery = [](const std::u16string&) { return true; };
  int answers = 0;
  prompts.DiskAnswer = [&](int32_t) { return ++answers < 3; };
  zip.FileName = dir.Path("drive/disk.zip");
  // Open without a mode would create the missing file; an existing archive
  // that is missing on a removable drive is a disk not yet inserted.
  EXPECT_EQ(ErrorOf([&] { zip.Open(0x0040); }), kCancelled);
  const std::u16string missing = u"File '" + dir.Path("drive/disk.zip") +
                                 u"' not found on inserted disk. Please insert last disk with required file";
  EXPECT_EQ(prompts.Asked, (std::vector<std::u16string>{u"Please insert the last disk", missing, missing}));
}

TEST(RemovableMedia, DrivesAAndBAndWhatTheSystemReports) {
  TZipArchiver zip;
  zip.RemovableDriveQuery = [](const std::u16string& path) { return path.rfind(u"E:", 0) == 0; };
  EXPECT_TRUE(zip.IsOnRemovableMedia(u"A:\\set.zip"));
  EXPECT_TRUE(zip.IsOnRemovableMedia(u"b:\\set.zip"));
  EXPECT_TRUE(zip.IsOnRemovableMedia(u"E:\\set.zip"));
  EXPECT_FALSE(zip.IsOnRemovableMedia(u"C:\\set.zip"));
  EXPECT_FALSE(zip.IsOnRemovableMedia(u"\\\\server\\a\\set.zip"));
  zip.RemovableDriveQuery = nullptr;
  EXPECT_FALSE(zip.IsOnRemovableMedia(u"E:\\set.zip"));
}

// --- Info-ZIP's split sets ---

#ifndef _WIN32
bool RunShell(const std::string& command) { return std::system(command.c_str()) == 0; }

TEST(InfoZipSplitSet, OpensAsASplitSetAndReadsTheFilesBack) {
  if (!RunShell("command -v zip >/dev/null 2>&1")) GTEST_SKIP() << "Info-ZIP zip is not installed";
  TempDir dir;
  const std::vector<uint8_t> big = Noise(150000, 7);
  dir.Write("big.bin", big);
  dir.Write("small.txt", test::Bytes("small"));
  // Recipe: zip -0 -s 64k arc.zip big.bin small.txt gives arc.z01, arc.z02, arc.zip.
  ASSERT_TRUE(RunShell("cd '" + dir.native().string() + "' && zip -q -0 -s 64k arc.zip big.bin small.txt"));
  ASSERT_TRUE(dir.Exists("arc.z02"));

  TZipArchiver zip(u"ZipArchiver1");
  zip.FileName = dir.Path("arc.zip");
  zip.Open();
  EXPECT_EQ(zip.SpanningMode(), smSplitting);
  EXPECT_EQ(zip.VolumeInfo.LastVolumeNumber, 2);
  EXPECT_EQ(EntryNames(zip), (std::vector<std::string>{"big.bin", "small.txt"}));
  EXPECT_EQ(ReadStoredEntry(zip, 0), big);
  EXPECT_EQ(ReadStoredEntry(zip, 1), test::Bytes("small"));
}
#endif

}  // namespace
}  // namespace tolmera::engine
