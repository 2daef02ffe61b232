// The catalogue's side of catalogue_bench.py: one archive opened through
// TZFDirManager on a FileStream, damaged archives accepted (so a file whose
// end record is unusable is scanned), then either
//   list FILE   every entry found by FindFirstEntry / FindNextEntry over "*.*"
//               printed as folder + file name in UTF-8, one per line, as the
//               peer listers print theirs;
//   scan FILE   the entry count, how the catalogue was loaded and the time
//               LoadCatalogue took, on standard error.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/catalogue/dir_manager.h"
#include "engine/catalogue/entry_search.h"
#include "platform/errors.h"
#include "platform/file_stream.h"
#include "platform/filesystem.h"
#include "platform/text.h"

namespace {

// Appends a name in UTF-8 to `out`; ASCII, the common case, unit by unit
// without a conversion.
void AppendName(std::string& out, const std::u16string& name) {
  const bool ascii = std::all_of(name.begin(), name.end(), [](char16_t c) { return c < 0x80; });
  if (ascii) {
    const size_t at = out.size();
    out.resize(at + name.size());
    std::transform(name.begin(), name.end(), out.begin() + static_cast<std::ptrdiff_t>(at),
                   [](char16_t c) { return static_cast<char>(c); });
  } else {
    out += tolmera::platform::Utf16ToUtf8(name);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tolmera;
  using namespace tolmera::engine;
  if (argc != 3 || (std::string(argv[1]) != "list" && std::string(argv[1]) != "scan")) {
    std::fprintf(stderr, "usage: tolmera_catalogue_bench list|scan FILE\n");
    return 2;
  }
  const bool list = std::string(argv[1]) == "list";
  try {
    platform::FileStream file(platform::FromNativePath(argv[2]),
                              platform::FileMode::OpenRead | platform::FileMode::ShareDenyNone);
    TZFPlainCatalogueHost host;
    TZFDirManager manager(file, host, false);
    const auto start = std::chrono::steady_clock::now();
    manager.LoadCatalogue();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!list) {
      std::fprintf(stderr, "%d entries by %s in %.3f s\n", manager.Catalogue.Count(),
                   manager.EndRecord.Signature == 0 ? "the local-header scan" : "the central directory", seconds);
      return 0;
    }
    // Lines are gathered and written in blocks of about 64 KiB.
    constexpr size_t kBlock = size_t{1} << 16;
    std::string out;
    out.reserve(kBlock + 1024);
    TZFSearchSettings settings;
    TZFArchiveItem item;
    for (bool found = FindFirstEntry(manager.Catalogue, settings, u"*.*", item, kSearchAllAttributes, u""); found;
         found = FindNextEntry(manager.Catalogue, settings, item)) {
      AppendName(out, item.EntryFolder);
      AppendName(out, item.EntryFile);
      out += '\n';
      if (out.size() >= kBlock) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
      }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
