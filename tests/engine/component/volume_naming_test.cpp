// Volume file names: the two naming schemes of split sets, the first volume
// of a self-extracting set, the last volume, and the names of spanned disks.
#include <gtest/gtest.h>

#include "engine/component/volume_naming.h"
#include "platform/text.h"
#include "tests/support/temp_dir.h"

namespace tolmera::engine {
namespace {

// A case names the last volume's path, the two naming switches, the zero-based volume asked for,
// the set's last volume number (-1 when unknown) and the path expected.
struct NameCase {
  const char16_t* last;  // the last volume's name
  bool advanced;
  bool selfExtracting;
  int32_t volume;
  int32_t lastVolume;
  const char16_t* expected;
};

// Plain naming numbers volume+1 into a ".Z" extension of at least two digits: 98 gives Z99 and 99
// gives Z100. Advanced naming inserts "_" plus three digits before the extension. The last volume
// keeps its own name, volume 0 of a self-extracting set becomes ".exe", and a dot in a folder name
// is never taken as the extension.
TEST(VolumeNaming, SplitSetNames) {
  const NameCase cases[] = {
      {u"C:\\d\\arc.zip", false, false, 0, 3, u"C:\\d\\arc.Z01"},
      {u"C:\\d\\arc.zip", false, false, 1, 3, u"C:\\d\\arc.Z02"},
      {u"C:\\d\\arc.zip", false, false, 98, 200, u"C:\\d\\arc.Z99"},
      {u"C:\\d\\arc.zip", false, false, 99, 200, u"C:\\d\\arc.Z100"},
      {u"C:\\d\\arc.zip", false, false, 3, 3, u"C:\\d\\arc.zip"},
      {u"C:\\d\\arc.zip", true, false, 0, 3, u"C:\\d\\arc_001.zip"},
      {u"C:\\d\\arc.zip", true, false, 11, 30, u"C:\\d\\arc_012.zip"},
      {u"C:\\d\\arc.zip", true, false, 3, 3, u"C:\\d\\arc.zip"},
      {u"C:\\d\\arc.zip", false, true, 0, 3, u"C:\\d\\arc.exe"},
      {u"C:\\d\\arc.zip", true, true, 0, 3, u"C:\\d\\arc.exe"},
      {u"C:\\d\\arc.zip", false, true, 1, 3, u"C:\\d\\arc.Z02"},
      {u"C:\\d\\arc.zip", false, false, 0, -1, u"C:\\d\\arc.Z01"},
      {u"C:\\d.x\\arc", false, false, 0, 2, u"C:\\d.x\\arc.Z01"},
      {u"C:\\d.x\\arc", true, false, 0, 2, u"C:\\d.x\\arc_001"},
      {u"C:\\d\\my.arc.zip", true, false, 1, 2, u"C:\\d\\my.arc_002.zip"},
      {u"arc.zip", false, false, 0, 2, u"arc.Z01"},
  };
  for (const NameCase& c : cases) {
    const TZFVolumeNaming naming(c.last, c.advanced, c.selfExtracting);
    EXPECT_EQ(naming.SplitVolumeName(c.volume, c.lastVolume), c.expected)
        << platform::Utf16ToUtf8(c.last) << " volume " << c.volume << (c.advanced ? " advanced" : "")
        << (c.selfExtracting ? " sfx" : "");
  }
}

// The ".exe" test ignores case and looks only at the file name. ChangeExtension uses the new
// extension's case, and FileNamePart cuts after the last backslash or a drive colon, giving "" for
// a trailing separator.
TEST(VolumeNaming, ExeExtensionIsFoundInAnyCase) {
  EXPECT_TRUE(HasExeExtension(u"C:\\a\\Setup.EXE"));
  EXPECT_TRUE(HasExeExtension(u"setup.exe"));
  EXPECT_FALSE(HasExeExtension(u"C:\\a.exe\\setup.zip")) << "only the file name's extension counts";
  EXPECT_FALSE(HasExeExtension(u"setup"));
  EXPECT_EQ(ChangeExtension(u"C:\\a\\Setup.EXE", u".ZIP"), u"C:\\a\\Setup.ZIP");
  EXPECT_EQ(FileNamePart(u"C:\\a\\"), u"");
  EXPECT_EQ(FileNamePart(u"C:x.zip"), u"x.zip");
}

// Plain spanned disks all share the last volume's name. Each scheme switches to the other's name
// only when that file exists and its own does not: plain moves to arc_002.zip, and advanced volume
// 2 falls back to arc.zip because arc_003.zip is absent.
TEST(VolumeNaming, SpannedDisksTakeTheOtherSchemeOnlyWhenItsFileExists) {
  testing::TempDir dir;
  const std::u16string last = dir.Path("arc.zip");
  const TZFVolumeNaming plain(last, false, false);
  const TZFVolumeNaming advanced(last, true, false);
  // Nothing exists yet: each scheme keeps its own name.
  EXPECT_EQ(plain.SpannedVolumeName(1), last);
  EXPECT_EQ(advanced.SpannedVolumeName(1), dir.Path("arc_002.zip"));
  EXPECT_EQ(TZFVolumeNaming(last, false, true).SpannedVolumeName(1), dir.Path("arc.exe"));

  dir.Write("arc_002.zip", {1});
  EXPECT_EQ(plain.SpannedVolumeName(1), dir.Path("arc_002.zip"));
  dir.Write("arc.zip", {1});
  EXPECT_EQ(plain.SpannedVolumeName(1), last);
  EXPECT_EQ(advanced.SpannedVolumeName(2), last) << "arc_003.zip is missing, the plain name exists";
}

// The lookup matches names regardless of case and returns empty when no file exists. Which
// spelling comes back depends on the file system, so both are accepted.
TEST(VolumeNaming, AVolumeFileIsFoundWhateverTheCaseOfItsName) {
  testing::TempDir dir;
  dir.Write("arc.z01", {1});
  const std::u16string found = ExistingVolumeFile(dir.Path("arc.Z01"));
  ASSERT_FALSE(found.empty());
  EXPECT_TRUE(found == dir.Path("arc.z01") || found == dir.Path("arc.Z01"));
  EXPECT_TRUE(ExistingVolumeFile(dir.Path("arc.Z02")).empty());
}

}  // namespace
}  // namespace tolmera::engine
