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

// Prints a name in UTF-8; ASCII, the common case, without a conversion.
void PrintName(const std::u16string& name) {
  const bool ascii = std::all_of(name.begin(), name.end(), [](char16_t c) { return c < 0x80; });
  if (ascii) {
    for (const char16_t c : name) std::putc(static_cast<char>(c), stdout);
  } else {
    const std::string utf8 = tolmera::platform::Utf16ToUtf8(name);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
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
    static char out[1 << 16];
    std::setvbuf(stdout, out, _IOFBF, sizeof out);
    TZFSearchSettings settings;
    TZFArchiveItem item;
    for (bool found = FindFirstEntry(manager.Catalogue, settings, u"*.*", item, kSearchAllAttributes, u""); found;
         found = FindNextEntry(manager.Catalogue, settings, item)) {
      PrintName(item.EntryFolder);
      PrintName(item.EntryFile);
      std::fputc('\n', stdout);
    }
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
