// Memory running out inside the engine is one clear error, never an abort.
// This binary replaces the global allocation functions: while a cap is set,
// every request of at least that many bytes fails with std::bad_alloc, as
// it would on a machine without the memory. The catalogue of 20,000 entries
// needs a few MiB at once; inflating an entry an output buffer of
// 64 KiB at least.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>

#include "engine/catalogue/dir_manager.h"
#include "engine/errors/ezf_exception.h"
#include "engine/errors/native_error.h"
#include "engine/extract/extract_entries.h"
#include "tests/engine/component/component_test_support.h"

namespace {

size_t allocationCap = 0;  // 0: no cap

void* Allocate(size_t size) {
  if (allocationCap != 0 && size >= allocationCap) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }

namespace tolmera::engine {
namespace {

using component_test::SplitIntoVolumes;
using testing::TempDir;

// Requests of `bytes` or more fail while it lives.
class AllocationCap {
 public:
  explicit AllocationCap(size_t bytes) { allocationCap = bytes; }
  ~AllocationCap() { allocationCap = 0; }
  AllocationCap(const AllocationCap&) = delete;
  AllocationCap& operator=(const AllocationCap&) = delete;
};

constexpr size_t kOneMiB = 1 << 20;

test::BuiltZip ManyEntries() {
  test::ZipArchiveSpec spec;
  for (int i = 0; i < 20000; ++i) spec.entries.push_back({.name = "e" + std::to_string(i), .data = {}});
  return test::BuildZip(spec);
}

// The native error of Open, or -1 when it opened.
int32_t OpenError(TZipArchiver& zip) {
  try {
    zip.Open();
    return -1;
  } catch (const EZFException& error) {
    return error.NativeError;
  }
}

TEST(AllocationFailure, CatalogueOfOneFileOrAVolumeSetIsRefusedAsDamagedAndOpensWithTheMemory) {
  TempDir dir;
  const test::BuiltZip zip = ManyEntries();
  dir.Write("one.zip", zip.bytes);
  // After the first ten central records (46 bytes and a two-byte name each).
  const auto volumes = SplitIntoVolumes(zip, {zip.centralDirectoryPosition + 10 * 48});
  dir.Write("set.z01", volumes[0]);
  dir.Write("set.zip", volumes[1]);
  for (const char* name : {"one.zip", "set.zip"}) {
    SCOPED_TRACE(name);
    TZipArchiver archiver{u"ZipArchiver1"};
    archiver.FileName = dir.Path(name);
    {
      const AllocationCap cap(kOneMiB);
      EXPECT_EQ(OpenError(archiver), native::kArchiveDamaged);
    }
    EXPECT_FALSE(archiver.IsOpen());
    EXPECT_EQ(OpenError(archiver), -1);
    EXPECT_EQ(archiver.DirManager()->Catalogue.Count(), 20000);
  }
}

TEST(AllocationFailure, EntryWhoseBufferCannotBeHadFailsAndTheRunGoesOn) {
  TempDir dir;
  TempDir out;
  test::ZipArchiveSpec spec;
  spec.entries = {{.name = "a.txt", .data = test::Bytes("first"), .deflate = true},
                  {.name = "b.txt", .data = test::Bytes("second"), .deflate = true}};
  dir.Write("small.zip", test::BuildZip(spec).bytes);
  TZipArchiver archiver{u"ZipArchiver1"};
  archiver.FileName = dir.Path("small.zip");
  archiver.BaseDir = out.Path();
  std::vector<int32_t> failures;
  archiver.OnProcessFileFailure = [&](TZFBaseArchiver&, const std::u16string&, TZFProcessOperation, int32_t native,
                                      int32_t, const std::u16string&, TZFAction& action) {
    failures.push_back(native);
    action = fxaIgnore;
  };
  archiver.Open();
  {
    const AllocationCap cap(64 * 1024);
    ExtractEntries(archiver, u"*.*", kSearchAllAttributes, u"");
  }
  EXPECT_EQ(failures, (std::vector<int32_t>{native::kArchiveDamaged, native::kArchiveDamaged}));
  EXPECT_TRUE(std::filesystem::is_empty(out.native())) << "no partial file is left";
}

}  // namespace
}  // namespace tolmera::engine
