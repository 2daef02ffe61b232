// Arbitrary bytes as an archive file, opened by the component and extracted
// with a password set into a scratch folder nested three levels deep in a
// private folder. After each input nothing may exist in the private folder
// outside the destination but the archive itself: a stored name must never
// lead a write out of the destination. The output is bounded by what the
// catalogue declares: each entry decoded into a stream writes at most its
// declared uncompressed size, and the files extracted hold at most the sum
// of the declared sizes. Failures must be the engine's or the platform's
// exceptions, never a crash, a hang or a stray memory access.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/catalogue/dir_manager.h"
#include "engine/component/zip_archiver.h"
#include "engine/extract/extract_entries.h"
#include "platform/errors.h"
#include "platform/filesystem.h"

namespace {

namespace fs = std::filesystem;

struct Scratch {
  fs::path root;         // private folder
  fs::path destination;  // root/a/b/out
  fs::path archive;      // root/archive.zip

  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "tolmera-extract-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern;
    destination = root / "a" / "b" / "out";
    archive = root / "archive.zip";
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  // Aborts when anything besides the archive lies outside the destination.
  void CheckAndEmpty() const {
    for (auto item = fs::recursive_directory_iterator(root); item != fs::recursive_directory_iterator(); ++item) {
      const fs::path& path = item->path();
      if (path == archive || path == root / "a" || path == root / "a" / "b") continue;
      if (path == destination) {
        item.disable_recursion_pending();
        continue;
      }
      std::fprintf(stderr, "written outside the destination: %s\n", path.c_str());
      std::abort();
    }
    std::error_code ignored;
    fs::remove_all(destination, ignored);
    fs::create_directories(destination);
  }
};

std::u16string WindowsPath(const fs::path& path) { return tolmera::platform::FromNativePath(path.string()); }

// Counts what is written to it and keeps nothing.
class CountingStream final : public tolmera::platform::Stream {
 public:
  uint64_t written = 0;
  size_t Read(void*, size_t) override { return 0; }
  size_t Write(const void*, size_t count) override {
    written += count;
    return count;
  }
  int64_t Seek(int64_t offset, tolmera::platform::SeekOrigin origin) override {
    position_ = origin == tolmera::platform::SeekOrigin::Current ? position_ + offset : offset;
    return position_;
  }
  void SetSize(int64_t) override {}

 private:
  int64_t position_ = 0;
};

uint64_t FileBytesUnder(const fs::path& folder) {
  uint64_t total = 0;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (item.is_regular_file()) total += item.file_size();
  }
  return total;
}

[[noreturn]] void OutputInvariantBroken(const char* what, uint64_t written, uint64_t declared) {
  std::fprintf(stderr, "%s: %llu bytes written, %llu declared\n", what, static_cast<unsigned long long>(written),
               static_cast<unsigned long long>(declared));
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolmera;
  using namespace tolmera::engine;
  static const Scratch scratch;
  scratch.CheckAndEmpty();
  std::ofstream(scratch.archive, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  TZipArchiver zip(u"ZipArchiver1");
  zip.FileName = WindowsPath(scratch.archive);
  zip.BaseDir = WindowsPath(scratch.destination);
  zip.TreatAsSingleVolume = true;
  zip.SetPassword("secret");
  // Without prompts a failed password skips the entry; failed entries are
  // passed over so that every entry gets its turn.
  zip.OnProcessFileFailure = [](TZFBaseArchiver&, const std::u16string&, TZFProcessOperation, int32_t, int32_t,
                                const std::u16string&, TZFAction& action) { action = fxaIgnore; };
  uint64_t declaredTotal = 0;
  try {
    zip.Open();
    const TZFDirArray& catalogue = zip.DirManager()->Catalogue;
    // Saturating: a damaged size near 2^64 must not wrap the total round to a small one.
    for (int32_t i = 0; i < catalogue.Count(); ++i) {
      const uint64_t declared = EntryUncompressedSize(catalogue.ItemAt(i));
      declaredTotal = declared > UINT64_MAX - declaredTotal ? UINT64_MAX : declaredTotal + declared;
    }
    ExtractEntries(zip, u"*.*", 10431, u"");
    const uint64_t extracted = FileBytesUnder(scratch.destination);
    if (extracted > declaredTotal) OutputInvariantBroken("extracted files", extracted, declaredTotal);
    for (int32_t i = 0; zip.DirManager() != nullptr && i < zip.DirManager()->Catalogue.Count(); ++i) {
      const uint64_t declared = EntryUncompressedSize(zip.DirManager()->Catalogue.ItemAt(i));
      CountingStream sink;
      try {
        ExtractEntryToStream(zip, i, sink);
      } catch (const EZFException&) {
      }
      if (sink.written > declared) OutputInvariantBroken("entry decoded to a stream", sink.written, declared);
    }
  } catch (const Exception&) {
  }
  zip.Close();
  scratch.CheckAndEmpty();
  return 0;
}
