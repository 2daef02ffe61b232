// Archives past the 32-bit limits and archives of many files.
//
// The ZIP64 case packs a 5 GiB sparse file (stored, so that the entries
// after it lie beyond 4 GiB) and 70,000 empty files (more than the end
// record can count), and has every reader test it without writing the file
// out. It takes minutes and 5 GiB of disk: it runs only when
// TOLMERA_HEAVY_TESTS is set, e.g.
//   TOLMERA_HEAVY_TESTS=1 ctest --test-dir build/native -R Zip64
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/engine/write/write_test_support.h"
#include "tests/support/peer_listing.h"
#include "tests/support/shell.h"

namespace tolmera::engine::write_test {
namespace {

using testing::HaveTool;
using testing::RunShell;
using testing::TempDir;

TEST(ManyFiles, TwentyThousandSmallFilesComeBackWhole) {
#ifdef _WIN32
  constexpr int kFiles = 2000;  // files are slow to make under Wine
#else
  constexpr int kFiles = 20000;
#endif
  TempDir source, work, out;
  std::vector<TreeItem> items;
  for (int i = 0; i < kFiles; ++i) {
    const std::string folder = "d" + std::to_string(i / 100) + "/";
    if (i % 100 == 0) items.push_back({folder});
    items.push_back({folder + "f" + std::to_string(i) + ".txt", Noise(static_cast<size_t>(i % 300), i)});
  }
  MakeTree(source.native(), items);
  PackFolder(source.native(), work.native() / "many.zip");
  EXPECT_TRUE(ExtractWithEngine(work.native() / "many.zip", out.native()).empty());
  ExpectTree(out.native(), items, true);
  if (HaveTool("python3")) {
    const auto listing = testing::PeerListing(work.native() / "many.zip");
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->size(), items.size());
  }
}

TEST(Zip64, FiveGiBSparseFileAndSeventyThousandEntries) {
  if (std::getenv("TOLMERA_HEAVY_TESTS") == nullptr) GTEST_SKIP() << "set TOLMERA_HEAVY_TESTS to run";
  TempDir source, work;
  constexpr uint64_t kHuge = uint64_t{5} << 30;
  {
    std::ofstream huge(source.native() / "a-huge.bin", std::ios::binary);
    huge << "start";
    huge.seekp(static_cast<std::streamoff>(4500000000ull));
    huge << "middle";
  }
  fs::resize_file(source.native() / "a-huge.bin", kHuge);
  std::vector<TreeItem> items;
  for (int i = 0; i < 70000; ++i) items.push_back({"b-many/" + std::to_string(i)});
  items.push_back({"c-after.txt", Noise(1000)});
  MakeTree(source.native(), items);
  const fs::path archive = work.native() / "big.zip";
  TZFPackSettings stored;
  stored.level = 0;
  PackFolder(source.native(), archive, stored);

  if (HaveTool("python3")) {
    // Sizes, the offset past 4 GiB and the count come from the ZIP64 records;
    // every entry's data is read through and checked.
    const auto listing = testing::PeerListing(archive);
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->size(), 70003u);
    EXPECT_EQ(listing->front().size, kHuge);
    EXPECT_GT(listing->back().headerOffset, uint64_t{1} << 32);
  }
  if (HaveTool("unzip")) {
    EXPECT_TRUE(RunShell("unzip -tqq " + Quoted(archive)));
  }
  if (HaveTool("7z")) {
    EXPECT_TRUE(RunShell("7z t -bd -bso0 " + Quoted(archive)));
  }
  // Our reader, decoding into a stream that keeps nothing.
  const auto ours = RunShell(std::string(TOLMERA_UNZIP_PATH) + " -tq " + Quoted(archive));
  EXPECT_TRUE(ours);
}

}  // namespace
}  // namespace tolmera::engine::write_test
