// The component's properties: constructor defaults, the setters that do more
// than store, the volume size limits and the volume-number object.
#include <gtest/gtest.h>

#include "engine/component/zip_archiver.h"
#include "platform/text.h"
#include "tests/engine/component/component_test_support.h"

namespace tolmera::engine {
namespace {

using component_test::ErrorOf;

// Pins the constructor defaults of TZipArchiver, including the two places where it differs from
// TZFBaseArchiver: method code 8 instead of 0xFFFF, and Zip64Mode zmDisabled instead of zmAuto.
// Nothing is open, so ArchiveFile and DirManager are both null.
TEST(ZipArchiverDefaults, EveryPublishedPropertyStartsAtItsDefault) {
  TZipArchiver zip;
  EXPECT_FALSE(zip.ExtractCorruptedFiles);
  EXPECT_EQ(zip.CompressionLevel(), clFastest);
  EXPECT_EQ(zip.CompressionMode(), 1);
  EXPECT_EQ(zip.CompressionMethodCode(), 8) << "TZipArchiver's method choice, not the base class's 0xFFFF";
  EXPECT_EQ(zip.Password(), "");
  EXPECT_EQ(zip.SpanningMode(), smNone);
  EXPECT_FALSE(zip.InMemory());
  EXPECT_EQ(zip.Zip64Mode, zmDisabled) << "the base class's zmAuto is replaced";
  EXPECT_TRUE(zip.UnicodeFilenames);
  EXPECT_EQ(zip.EncryptionMethod, caPkzipClassic);
  EXPECT_TRUE(zip.AcceptDamagedArchives);
  EXPECT_EQ(zip.UpdateLevel, 0);
  EXPECT_FALSE(zip.IsOpen());
  EXPECT_EQ(zip.ArchiveFile(), nullptr);
  EXPECT_EQ(zip.DirManager(), nullptr);

  // ShareModeFlags turns the default smShareDenyNone into the flag value 0x40. The test pins that
  // value as it stands.
  const TZFOptions& o = zip.Options;
  EXPECT_TRUE(o.Recurse);
  EXPECT_EQ(o.StorePath, spRelativePath);
  EXPECT_EQ(o.ShareMode, smShareDenyNone);
  EXPECT_EQ(ShareModeFlags(o.ShareMode), 0x40);
  EXPECT_EQ(o.OverwriteMode, omAlways);
  EXPECT_TRUE(o.CreateDirs && o.ReplaceReadOnly && o.SetAttributes && o.FlushBuffers && o.OEMFileNames);
  EXPECT_EQ(o.SearchAttr, 10431);

  // CustomVolumeSize reads 0 here, even though the setter floors every value at 65536. The floor
  // therefore applies only to sizes that pass through SetCustomVolumeSize.
  const TZFSpanningOptions& s = zip.SpanningOptions;
  EXPECT_FALSE(s.AdvancedNaming);
  EXPECT_EQ(s.FirstVolumeSize, 0);
  EXPECT_EQ(s.VolumeSize, vsAutoDetect);
  EXPECT_EQ(s.CustomVolumeSize(), 0);
}

// The base class on its own chooses no compression method, which is the 0xFFFF code, and keeps
// zmAuto.
TEST(ZipArchiverDefaults, TheBaseClassChoosesNoCompressionMethod) {
  TZFBaseArchiver base;
  EXPECT_EQ(base.CompressionMethodCode(), 0xFFFF);
  EXPECT_EQ(base.Zip64Mode, zmAuto);
}

// Each case pairs a level with the mode and the method code that setting that level must produce.
struct LevelCase {
  TZFCompressionLevel level;
  int mode;
  uint16_t method;
};

// Only clNone gives mode 0 and method 0. Each other level gives method 8, and its mode is 1, 6 or
// 9.
TEST(CompressionLevelAndMode, SettingTheLevelSetsModeAndMethod) {
  for (const LevelCase& c : {LevelCase{clNone, 0, 0}, {clFastest, 1, 8}, {clNormal, 6, 8}, {clMax, 9, 8}}) {
    TZipArchiver zip;
    zip.SetCompressionLevel(c.level);
    EXPECT_EQ(zip.CompressionMode(), c.mode) << "level " << int(c.level);
    EXPECT_EQ(zip.CompressionMethodCode(), c.method) << "level " << int(c.level);
  }
}

// Setting a mode maps it back to a level: 0 gives none, 1–3 fastest, 4–6 normal and 7–9 max. For
// example, mode 5 reads back as clNormal with method 8.
TEST(CompressionLevelAndMode, SettingTheModeSetsLevelAndMethod) {
  const TZFCompressionLevel expected[] = {clNone,   clFastest, clFastest, clFastest, clNormal,
                                          clNormal, clNormal,  clMax,     clMax,     clMax};
  for (unsigned mode = 0; mode <= 9; ++mode) {
    TZipArchiver zip;
    zip.SetCompressionMode(mode);
    EXPECT_EQ(zip.CompressionLevel(), expected[mode]) << "mode " << mode;
    EXPECT_EQ(zip.CompressionMethodCode(), mode == 0 ? 0 : 8) << "mode " << mode;
  }
}

// Mode 10 raises native error 5 and leaves the earlier mode 6 and level clNormal in place. The
// range check therefore runs before anything is stored.
TEST(CompressionLevelAndMode, ModeAboveNineIsNative5AndChangesNothing) {
  TZipArchiver zip(u"ZipArchiver1");
  zip.SetCompressionMode(6);
  EXPECT_EQ(ErrorOf([&] { zip.SetCompressionMode(10); }),
            "ZipArchiver1: Invalid compression mode. Mode must be in [0-9] range - Native error: 00005");
  EXPECT_EQ(zip.CompressionMode(), 6);
  EXPECT_EQ(zip.CompressionLevel(), clNormal);
}

// The setter has no visible effect: the getter returns "5.01 ", with its trailing space, whatever
// was assigned.
TEST(CurrentVersion, ReadsTheSameWhateverIsAssigned) {
  TZipArchiver zip;
  zip.SetCurrentVersion(u"9.99");
  EXPECT_EQ(zip.CurrentVersion(), u"5.01 ");
}

// Only the first SetPassword resets EncryptionMethod to caPkzipClassic. Here caAES_256 is
// overwritten, while caAES_128, chosen after the first password, survives the second call.
TEST(Password, TheFirstPasswordResetsTheEncryptionMethodLaterOnesDoNot) {
  TZipArchiver zip;
  zip.EncryptionMethod = caAES_256;
  zip.SetPassword("first");
  EXPECT_EQ(zip.EncryptionMethod, caPkzipClassic);
  EXPECT_EQ(zip.Password(), "first");
  zip.EncryptionMethod = caAES_128;
  zip.SetPassword("second");
  EXPECT_EQ(zip.EncryptionMethod, caAES_128);
  EXPECT_EQ(zip.Password(), "second");
}

// TZFBaseArchiver::SetPassword only stores the value; it has no encryption-method side effect.
TEST(Password, TheBaseClassOnlyStoresIt) {
  TZFBaseArchiver base;
  base.SetPassword("x");
  EXPECT_EQ(base.Password(), "x");
}

// Values below 65536, including negatives, read back as 65536. 65537 and 5000000000 read back
// unchanged, so sizes beyond 32 bits are kept.
TEST(SpanningOptions, CustomVolumeSizeHasAFloorOf65536) {
  const std::pair<int64_t, int64_t> cases[] = {{1000, 65536}, {-5, 65536}, {65535, 65536}, {65536, 65536},
                                               {65537, 65537}, {5000000000, 5000000000}};
  for (const auto& [set, read] : cases) {
    TZFSpanningOptions options;
    options.SetCustomVolumeSize(set);
    EXPECT_EQ(options.CustomVolumeSize(), read) << "set " << set;
  }
}

// VolumeSizeLimit gives -1 for vsAutoDetect, the custom size (70000) for vsCustom, and a fixed
// byte count for each preset, e.g. vs1_44MB gives 1457664. A nonzero FirstVolumeSize overrides
// only volume 0; volume 1 still gets the table value.
TEST(SpanningOptions, VolumeSizeLimitFollowsTheSizeTableAndTheFirstVolumeSize) {
  const std::pair<TZFVolumeSize, int64_t> table[] = {
      {vsAutoDetect, -1},       {vsCustom, 70000},        {vs1_44MB, 1457664},      {vs100MB, 104857600},
      {vs200MB, 209715200},     {vs250MB, 262144000},     {vs600MB, 629145600},     {vs650MB, 681574400},
      {vs700MB, 734003200},     {vs4700MB, 4928307200}};
  for (const auto& [size, limit] : table) {
    TZFSpanningOptions options;
    options.SetCustomVolumeSize(70000);
    options.VolumeSize = size;
    EXPECT_EQ(options.VolumeSizeLimit(0), limit) << "size " << int(size);
    EXPECT_EQ(options.VolumeSizeLimit(3), limit) << "size " << int(size);
    options.FirstVolumeSize = 123;
    EXPECT_EQ(options.VolumeSizeLimit(0), 123) << "size " << int(size);
    EXPECT_EQ(options.VolumeSizeLimit(1), limit) << "size " << int(size);
  }
}

// Reset clears an earlier SetNumber back to the unknown kind, with both numbers at -1.
TEST(VolumeNumberInfo, KindsNumbersAndComparisons) {
  TZFVolumeNumberInfo info;
  info.SetNumber(4);
  info.Reset();
  EXPECT_EQ(info.VolumeKind, TZFVolumeNumberInfo::vkUnknown);
  EXPECT_EQ(info.VolumeNumber, -1);
  EXPECT_EQ(info.LastVolumeNumber, -1);

  // The last volume's number unknown: "last" is a matter of kind.
  TZFVolumeNumberInfo last;
  // While LastVolumeNumber is unknown, SetLast leaves VolumeNumber at -1. Two such volumes then
  // match by kind alone.
  last.SetLast();
  EXPECT_TRUE(last.IsLast());
  EXPECT_EQ(last.VolumeNumber, -1);
  TZFVolumeNumberInfo otherLast;
  otherLast.SetLast();
  EXPECT_TRUE(last.SameVolume(otherLast));
  EXPECT_FALSE(last.SameVolume(info)) << "unknown numbers compare by kind";

  // Known: by number.
  TZFVolumeNumberInfo numbered;
  // Once LastVolumeNumber is known, SetNumber(3) counts as last, and SetLast fills in VolumeNumber
  // 3.
  numbered.LastVolumeNumber = 3;
  numbered.SetNumber(3);
  EXPECT_TRUE(numbered.IsLast());
  numbered.SetLast();
  EXPECT_EQ(numbered.VolumeNumber, 3);

  // SetFirst and SetNumber(0) name the same volume.
  TZFVolumeNumberInfo first;
  first.SetFirst();
  TZFVolumeNumberInfo zero;
  zero.SetNumber(0);
  EXPECT_TRUE(first.IsFirst());
  EXPECT_TRUE(first.SameVolume(zero));
  TZFVolumeNumberInfo two;
  two.SetNumber(2);
  // Volume 2 differs from the first but matches itself, so known numbers compare by value.
  EXPECT_FALSE(first.SameVolume(two));
  EXPECT_TRUE(two.SameVolume(two));
}

}  // namespace
}  // namespace tolmera::engine
