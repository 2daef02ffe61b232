// The container checksum: recorded by the builder's last step over one file or
// a chain of parts, and checked over the whole container, so that a flipped
// byte or a cut anywhere from the header to the archive's end is caught.
#include <gtest/gtest.h>

#include <algorithm>

#include "container/assembly.h"
#include "container/container_checksum.h"
#include "container/header_search.h"
#include "container_test_data.h"
#include "engine/format/pe_image.h"
#include "platform/file_stream.h"
#include "tests/support/pe_image_fixture.h"
#include "tests/support/temp_dir.h"

namespace tolmera::container {
namespace {

using testing::TempDir;

std::vector<uint8_t> Archive(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

// The verdict on `bytes` as one installer file.
ChecksumVerdict Verify(const std::vector<uint8_t>& bytes) {
  platform::MemoryStream file(bytes);
  const auto found = FindContainerHeader(file, ContainerSearchStart(file));
  if (!found) return ChecksumVerdict::Damaged;
  try {
    return VerifyContainerChecksum(file, u"", found->position, engine::DataEnd(file));
  } catch (const std::exception&) {
    return ChecksumVerdict::Damaged;
  }
}

class ContainerChecksum : public ::testing::Test {
 protected:
  // An installer around a 3 MiB archive, its checksum written by the builder's step.
  std::vector<uint8_t> Sealed() {
    dir_.Write("Setup.exe", Concat(testing::MinimalPeImage(), testing::OneFileContainer("a.zip", Archive(3 << 20))));
    WriteContainerChecksum(dir_.Path("Setup.exe"));
    return dir_.Read("Setup.exe");
  }
  static std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  TempDir dir_;
};

TEST_F(ContainerChecksum, ASealedInstallerIsIntactAndEveryDamageIsCaught) {
  const auto sealed = Sealed();
  const int64_t header = 1024;
  auto flipped = [&](size_t at) {
    auto bytes = sealed;
    bytes[at] ^= 0x20;
    return bytes;
  };
  auto cut = [&](size_t keep) { return std::vector<uint8_t>(sealed.begin(), sealed.begin() + keep); };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    ChecksumVerdict verdict;
  };
  const Case cases[] = {
      {"as written", sealed, ChecksumVerdict::Intact},
      {"signed afterwards", testing::SignedPeImage(std::vector<uint8_t>(sealed.begin() + 1024, sealed.end()), 48),
       ChecksumVerdict::Intact},
      {"a byte of the archive", flipped(sealed.size() - 100000), ChecksumVerdict::Damaged},
      {"a byte of the language texts", flipped(header + 900), ChecksumVerdict::Damaged},
      {"the recorded CRC", flipped(header + kChecksumFieldOffset), ChecksumVerdict::Damaged},
      {"cut inside the archive", cut(sealed.size() - 70000), ChecksumVerdict::Damaged},
      {"cut inside the trailer", cut(sealed.size() - 3), ChecksumVerdict::Damaged},
      {"cut inside the header", cut(header + 20000), ChecksumVerdict::Damaged},
  };
  for (const auto& c : cases) EXPECT_EQ(Verify(c.bytes), c.verdict) << c.what;
}

TEST_F(ContainerChecksum, AContainerWithoutTheTagIsLeftToTheOtherCheck) {
  EXPECT_EQ(Verify(Concat(testing::MinimalPeImage(), testing::OneFileContainer("a.zip", Archive(1000)))),
            ChecksumVerdict::Untagged);
}

TEST_F(ContainerChecksum, ASplitInstallerIsSealedOverItsPartsAndItsJoinIsIntact) {
  const auto whole = Concat(testing::MinimalPeImage(), testing::OneFileContainer("a.zip", Archive(200000)));
  const size_t firstCut = 1024 + kHeaderSize + 1000, secondCut = firstCut + 300000;
  auto piece = [&](size_t from, size_t to, std::string_view trailer) {
    return testing::WithTrailer(std::vector<uint8_t>(whole.begin() + from, whole.begin() + to), trailer);
  };
  dir_.Write("Setup.exe", piece(0, firstCut, "@000@"));
  dir_.Write("Setup.000", piece(firstCut, secondCut, "@001@"));
  dir_.Write("Setup.001", std::vector<uint8_t>(whole.begin() + secondCut, whole.end()));
  WriteContainerChecksum(dir_.Path("Setup.exe"));

  TempDir temp;
  const auto assembled = AssembleParts(dir_.Path("Setup.exe"), 0, temp.Path());
  ASSERT_EQ(assembled.result, AssemblyResult::Joined);
  platform::FileStream joined(assembled.path, platform::FileMode::OpenRead | platform::FileMode::ShareDenyNone);
  EXPECT_EQ(VerifyContainerChecksum(joined, assembled.path, 1024, joined.Size()), ChecksumVerdict::Intact);
}

// From 32 MiB the container is summed in two halves at once, the second read
// by a helper thread through its own handle: the joined sum must be the one
// thread's sum (the builder seals in halves, the memory stream checks in
// one), a flip in the helper's half must be caught, and the progress, told on
// the calling thread, must rise to the whole.
TEST_F(ContainerChecksum, ALargeContainerSummedInHalvesIsSummedAsInOnePass) {
  dir_.Write("Setup.exe", Concat(testing::MinimalPeImage(), testing::OneFileContainer("a.zip", Archive(40 << 20))));
  const std::u16string path = dir_.Path("Setup.exe");
  WriteContainerChecksum(path);
  auto sealed = dir_.Read("Setup.exe");
  EXPECT_EQ(Verify(sealed), ChecksumVerdict::Intact);

  auto verifyFile = [&](std::vector<int64_t>* told) {
    platform::FileStream file(path, platform::FileMode::OpenRead | platform::FileMode::ShareDenyNone);
    return VerifyContainerChecksum(file, path, 1024, engine::DataEnd(file), [&](int64_t done, int64_t total) {
      if (told) told->push_back(total - done);
    });
  };
  std::vector<int64_t> left;
  EXPECT_EQ(verifyFile(&left), ChecksumVerdict::Intact);
  ASSERT_FALSE(left.empty());
  EXPECT_TRUE(std::is_sorted(left.rbegin(), left.rend()));
  EXPECT_EQ(left.back(), 0);

  {  // A second handle that cannot be had leaves the second half to the caller.
    platform::FileStream file(path, platform::FileMode::OpenRead | platform::FileMode::ShareDenyNone);
    EXPECT_EQ(VerifyContainerChecksum(file, dir_.Path("gone.exe"), 1024, engine::DataEnd(file), nullptr),
              ChecksumVerdict::Intact);
  }

  sealed[sealed.size() - (5 << 20)] ^= 0x01;
  dir_.Write("Setup.exe", sealed);
  EXPECT_EQ(verifyFile(nullptr), ChecksumVerdict::Damaged);
}

}  // namespace
}  // namespace tolmera::container
