// Installers as the wizard and the tools open them. An installer's archive
// has no valid end record (the container's trailer follows it), so the
// volume-set detection takes its self-extractor path: a file named like the
// installer with the extension .ZIP beside it is read instead, and on a
// removable drive the installer counts as a disk of a spanned set and cannot
// be read. TreatAsSingleVolume opens the file as one plain archive.
#include <gtest/gtest.h>

#include "engine/component/zip_archiver.h"
#include "tests/container/container_test_data.h"
#include "tests/engine/component/component_test_support.h"
#include "tools/pack/installer_builder.h"

namespace tolmera::engine {
namespace {

using component_test::ArchiveOf;
using component_test::EntryNames;
using component_test::ErrorOf;
using component_test::RecordingPrompts;
using testing::TempDir;

const std::vector<std::string> kInstallerEntries = {"readme.txt", "bin/app.dat"};

class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("stub.exe", testing::MinimalPeImage(2048));
    dir.Write("app.zip", ArchiveOf(kInstallerEntries));
    pack::PackOptions options;
    options.stubPath = dir.Path("stub.exe");
    options.zipPath = dir.Path("app.zip");
    options.outputPath = dir.Path("Setup.exe");
    pack::BuildInstaller(options);
    zip.FileName = dir.Path("Setup.exe");
    zip.Prompts = &prompts;
  }

  TempDir dir;
  RecordingPrompts prompts;
  TZipArchiver zip{u"ZipArchiver1"};
};

TEST_F(Installer, OpensAndListsItsEntries) {
  zip.Open();
  EXPECT_EQ(zip.SpanningMode(), smNone);
  EXPECT_EQ(EntryNames(zip), kInstallerEntries);
  // The wizard's search: every entry.
  std::vector<std::u16string> found;
  TZFArchiveItem item;
  for (bool hit = zip.FindFirstEntry(u"*.*", item, 10431, u""); hit; hit = zip.FindNextEntry(item)) {
    found.push_back(item.EntryFolder + item.EntryFile);
  }
  EXPECT_EQ(found, (std::vector<std::u16string>{u"readme.txt", u"bin\\app.dat"}));
}

TEST_F(Installer, SiblingZipIsReadInsteadOfTheInstallerUnlessOpenedPlainly) {
  dir.Write("Setup.zip", ArchiveOf({"planted.txt"}));
  zip.Open();
  EXPECT_EQ(EntryNames(zip), std::vector<std::string>{"planted.txt"}) << "the self-extractor path takes the sibling";
  zip.Close();

  zip.TreatAsSingleVolume = true;
  zip.Open();
  EXPECT_EQ(EntryNames(zip), kInstallerEntries);
  EXPECT_EQ(zip.SpanningMode(), smNone);
  EXPECT_EQ(zip.VolumeFileName, zip.FileName);
}

TEST_F(Installer, OnARemovableDriveOpensOnlyPlainly) {
  zip.RemovableDriveQuery = [](const std::u16string&) { return true; };
  EXPECT_EQ(ErrorOf([&] { zip.Open(); }),
            "ZipArchiver1: Cannot open archive file. Opening aborted or invalid file - Native error: 00045")
      << "asked for the last disk of a spanned set, answered safely";
  EXPECT_EQ(prompts.Asked, std::vector<std::u16string>{u"Please insert the last disk"});

  prompts.DiskAnswer = [](int32_t) { return true; };
  EXPECT_EQ(ErrorOf([&] { zip.Open(); }),
            "Cannot open archive file. Opening aborted or invalid file - Native error: 00044")
      << "the user confirms the disk: the scan is refused on a spanned set";
  zip.Close();

  prompts.Asked.clear();
  zip.TreatAsSingleVolume = true;
  zip.Open();
  EXPECT_EQ(EntryNames(zip), kInstallerEntries);
  EXPECT_TRUE(prompts.Asked.empty());
}

TEST_F(Installer, PlainOpenOfAMissingFileIsNative12EvenOnARemovableDrive) {
  zip.RemovableDriveQuery = [](const std::u16string&) { return true; };
  zip.TreatAsSingleVolume = true;
  zip.FileName = dir.Path("gone.exe");
  EXPECT_NE(ErrorOf([&] { zip.Open(0x0040); }).find("Native error: 00012"), std::string::npos);
}

}  // namespace
}  // namespace tolmera::engine
