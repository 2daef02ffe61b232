// Joining part files: trailers, part names and the chain's end in every way it can end.
#include <gtest/gtest.h>


#include "container/assembly.h"
#include "container/trailer.h"
#include "container_test_data.h"
#include "platform/errors.h"
#include "platform/file_stream.h"
#include "platform/stream.h"
#include "tests/support/pe_image_fixture.h"
#include "tests/support/temp_dir.h"

namespace tolmera::container {
namespace {

using testing::Bytes;
using testing::Concat;
using testing::TempDir;
using testing::WithTrailer;

// Copies the given bytes into the front of the trailer's byte array. The callers here pass six
// bytes: the length byte, then the text.
Trailer MakeTrailerOf(std::vector<uint8_t> bytes) {
  Trailer t;
  std::copy(bytes.begin(), bytes.end(), t.bytes.begin());
  return t;
}

// IsEnd also checks the length byte: the same "@END@" text counts as the end only when that byte
// is 5.
TEST(Trailer, EndMarkerNeedsLengthByteFive) {
  EXPECT_TRUE(MakeTrailerOf({5, '@', 'E', 'N', 'D', '@'}).IsEnd());
  EXPECT_FALSE(MakeTrailerOf({4, '@', 'E', 'N', 'D', '@'}).IsEnd());
  EXPECT_FALSE(MakeTrailerOf({6, '@', 'E', 'N', 'D', '@'}).IsEnd());
}

// The suffix is the text of the stated length with its first and last characters dropped, whatever
// those characters are. Length 4 over "@12@" gives "12", and length 2 over "@@" gives an empty
// suffix.
TEST(Trailer, PartSuffixIsTheTextWithoutItsOuterCharacters) {
  EXPECT_EQ(MakeTrailerOf({5, '@', '0', '0', '0', '@'}).PartSuffix(), "000");
  EXPECT_EQ(MakeTrailerOf({4, '@', '1', '2', '@', 0}).PartSuffix(), "12");
  EXPECT_EQ(MakeTrailerOf({5, 'x', '0', '0', '1', 'y'}).PartSuffix(), "001");
  EXPECT_EQ(MakeTrailerOf({2, '@', '@', 0, 0, 0}).PartSuffix(), "");
}

// The trailer comes from the file's last six bytes, so a three-byte file, too short to hold one,
// throws EReadError.
TEST(Trailer, ReadTrailerTakesTheLastSixBytes) {
  platform::MemoryStream file(WithTrailer(Bytes("data"), "@007@"));
  EXPECT_TRUE(ReadTrailer(file).Equals("@007@"));
  platform::MemoryStream tiny(Bytes("abc"));
  EXPECT_THROW(ReadTrailer(tiny), EReadError);
}

// Signing appends a certificate table behind the trailer; the trailer is
// still found, and the table is not joined into the container.
TEST(Trailer, SignedExecutableKeepsItsTrailerBeforeTheCertificateTable) {
  platform::MemoryStream file(testing::SignedPeImage(WithTrailer(Bytes("data"), "@END@"), 64));
  EXPECT_TRUE(ReadTrailer(file).IsEnd());
}

// The last three characters of the path are replaced by the suffix even when they are not an
// extension: "Setup" loses "tup". A two-character suffix gives "Setup.12".
TEST(PartFileName, DropsTheLastThreeCharactersWhateverTheyAre) {
  EXPECT_EQ(PartFileName(u"C:\\A\\Setup.exe", "000"), u"C:\\A\\Setup.000");
  EXPECT_EQ(PartFileName(u"C:\\A\\Setup", "000"), u"C:\\A\\Se000");
  EXPECT_EQ(PartFileName(u"C:\\A\\Setup.exe", "12"), u"C:\\A\\Setup.12");
}

// A folder with an executable and its parts, and a temporary folder of its own.
class AssembleParts : public ::testing::Test {
 protected:
  // Assembles Setup.exe from dir_ using temp_ as the temporary folder, and keeps the joined path
  // for Joined().
  AssemblyResult Run() {
    const auto assembled = container::AssembleParts(dir_.Path("Setup.exe"), extraParts_, temp_.Path());
    joinedPath_ = assembled.path;
    return assembled.result;
  }
  std::vector<uint8_t> Joined() {
    platform::FileStream file(joinedPath_, platform::FileMode::OpenRead | platform::FileMode::ShareDenyNone);
    std::vector<uint8_t> bytes(static_cast<size_t>(file.Size()));
    file.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
  }
  // Drops the six-byte trailer, as the join does for every piece except the last.
  static std::vector<uint8_t> Cut(std::vector<uint8_t> bytes) {
    bytes.resize(bytes.size() - 6);
    return bytes;
  }

  TempDir dir_;
  TempDir temp_;
  int32_t extraParts_ = 0;
  std::u16string joinedPath_;
};

// Each trailer names the next part: "@000@" leads to Setup.000 and "@001@" to Setup.001. Only the
// last piece, which ends in "@END@", keeps its trailer in the join.
TEST_F(AssembleParts, JoinsEachPieceLessItsTrailerAndTheLastWhole) {
  const auto exe = WithTrailer(Bytes("EXE-BYTES"), "@000@");
  const auto part0 = WithTrailer(Bytes("PART-ZERO"), "@001@");
  const auto part1 = WithTrailer(Bytes("PART-ONE"), "@END@");
  dir_.Write("Setup.exe", exe);
  dir_.Write("Setup.000", part0);
  dir_.Write("Setup.001", part1);

  ASSERT_EQ(Run(), AssemblyResult::Joined);
  // With no competing copy running, the joined file is arh.tmp in the temporary folder.
  EXPECT_EQ(joinedPath_, temp_.Path() + u"\\arh.tmp");
  EXPECT_EQ(Joined(), Concat({Cut(exe), Cut(part0), part1}));
}

TEST_F(AssembleParts, ExtraPartsSkipsTheTrailerCheckAndFollowsItsName) {
  const auto exe = WithTrailer(Bytes("EXE"), "@007@");
  const auto part = WithTrailer(Bytes("SEVEN"), "@END@");
  dir_.Write("Setup.exe", exe);
  dir_.Write("Setup.007", part);
  // With extra parts declared, the executable's trailer "@007@" is followed to Setup.007 instead
  // of being rejected.
  extraParts_ = 1;
  ASSERT_EQ(Run(), AssemblyResult::Joined);
  EXPECT_EQ(Joined(), Concat({Cut(exe), part}));
}

TEST_F(AssembleParts, OtherTrailerWithoutExtraPartsIsDamageWithoutTemporaryFile) {
  dir_.Write("Setup.exe", WithTrailer(Bytes("EXE"), "@001@"));
  dir_.Write("Setup.001", WithTrailer(Bytes("ONE"), "@END@"));
  // Without extra parts, a first part other than 000 is damage, and the temporary file is never
  // created.
  EXPECT_EQ(Run(), AssemblyResult::Damaged);
  EXPECT_TRUE(joinedPath_.empty());
  EXPECT_FALSE(temp_.Exists("arh.tmp"));
}

TEST_F(AssembleParts, MissingPartKeepsWhatWasJoined) {
  const auto exe = WithTrailer(Bytes("EXE"), "@000@");
  const auto part0 = WithTrailer(Bytes("ZERO"), "@001@");
  dir_.Write("Setup.exe", exe);
  dir_.Write("Setup.000", part0);
  // Setup.001, named by part0's trailer, does not exist. The join so far stays on disk: the
  // executable without its trailer, then part0 whole.
  EXPECT_EQ(Run(), AssemblyResult::PartMissing);
  EXPECT_EQ(Joined(), Concat({Cut(exe), part0}));
}

// A chain that a missing download cannot explain is damage; a missing part is
// only a part named in the builder's form.
TEST_F(AssembleParts, BrokenChainsAreDamage) {
  struct Case {
    const char* name;
    std::vector<uint8_t> part0;
  };
  // Each case breaks the chain at Setup.000 while Setup.001 exists, so a missing download cannot
  // explain the break. The breaks are a repeated part name, a non-numeric name, a part shorter
  // than the six trailer bytes, a length byte above 5, and data where the trailer should be.
  const Case cases[] = {
      {"a trailer naming a part already joined", WithTrailer(Bytes("ZERO"), "@000@")},
      {"a trailer naming the executable", WithTrailer(Bytes("ZERO"), "@exe@")},
      {"a part shorter than its trailer", Bytes("@END")},
      {"a trailer whose length byte exceeds 5", Concat({Bytes("ZERO"), {9, '@', '0', '0', '1', '@'}})},
      {"a part cut short, data where its trailer was", Bytes("ZERO-AND-SOME-DATA")},
  };
  for (const Case& c : cases) {
    dir_.Write("Setup.exe", WithTrailer(Bytes("EXE"), "@000@"));
    dir_.Write("Setup.000", c.part0);
    dir_.Write("Setup.001", WithTrailer(Bytes("ONE"), "@END@"));
    EXPECT_EQ(Run(), AssemblyResult::Damaged) << c.name;
  }
}

// A second copy of the program joins into a file of its own and leaves the
// living first copy's file as it was; files that crashed copies left behind
// are removed, other names kept.
TEST_F(AssembleParts, TemporaryNameHeldByAnotherCopyGivesTheNextFreeName) {
  // CreateNewHeld keeps arh.tmp open the way a running copy would, so the join may neither reuse
  // that file nor remove it.
  auto otherCopy = platform::FileStream::CreateNew(temp_.Path("arh.tmp"), platform::FileMode::CreateNewHeld);
  ASSERT_NE(otherCopy, nullptr);
  otherCopy->WriteBuffer("the other copy's", 16);
  // arh-1.tmp is a folder, so that name is taken as well. The join lands on arh-2.tmp and replaces
  // the "left" content found there.
  std::filesystem::create_directory(temp_.native() / "arh-1.tmp");
  for (const char* name : {"arh-2.tmp", "ARH-17.TMP", "arh-x.tmp", "arh-.tmp", "other.tmp"}) temp_.Write(name, Bytes("left"));
  dir_.Write("Setup.exe", WithTrailer(Bytes("EXE"), "@000@"));
  dir_.Write("Setup.000", WithTrailer(Bytes("ZERO"), "@END@"));
  ASSERT_EQ(Run(), AssemblyResult::Joined);
  EXPECT_EQ(joinedPath_, temp_.Path() + u"\\arh-2.tmp");
  EXPECT_EQ(temp_.Read("arh.tmp"), Bytes("the other copy's"));
  EXPECT_EQ(Joined(), Concat({Bytes("EXE"), WithTrailer(Bytes("ZERO"), "@END@")}));
  // Names of the form arh-<number>.tmp match regardless of case, so ARH-17.TMP is removed. Names
  // with a non-numeric or empty number, and other names, are kept.
  EXPECT_FALSE(temp_.Exists("ARH-17.TMP")) << "a crashed copy's file";
  for (const char* name : {"arh-x.tmp", "arh-.tmp", "other.tmp"}) EXPECT_TRUE(temp_.Exists(name)) << name;
}

TEST_F(AssembleParts, SignedExecutableJoinsWithoutItsCertificateTable) {
  const auto exe = testing::SignedPeImage(WithTrailer(Bytes("EXE-BYTES"), "@000@"), 72);
  dir_.Write("Setup.exe", exe);
  // The executable's data ends before the 72-byte certificate table and the six-byte trailer, and
  // both are left out of the join.
  const std::vector<uint8_t> exeData(exe.begin(), exe.end() - 72 - 6);
  const auto part0 = WithTrailer(Bytes("PART-ZERO"), "@END@");
  dir_.Write("Setup.000", part0);
  ASSERT_EQ(Run(), AssemblyResult::Joined);
  EXPECT_EQ(Joined(), Concat({exeData, part0}));
}

TEST_F(AssembleParts, LastPartOfOnlyTheEndMarkerJoins) {
  const auto exe = WithTrailer(Bytes("EXE"), "@000@");
  dir_.Write("Setup.exe", exe);
  // A last part that holds only the end trailer adds just that trailer, so the join looks like a
  // single-file container.
  dir_.Write("Setup.000", WithTrailer({}, "@END@"));
  ASSERT_EQ(Run(), AssemblyResult::Joined);
  EXPECT_EQ(Joined(), WithTrailer(Bytes("EXE"), "@END@"));
}

}  // namespace
}  // namespace tolmera::container
