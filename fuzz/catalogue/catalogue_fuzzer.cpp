// Arbitrary bytes as an archive: the catalogue manager on a memory stream,
// damaged archives accepted (so the local-header scan runs whenever the end
// record does not serve), then every item walked and the search run over
// "*.*", with and without recursion. Failures must be EZFException or the
// platform's stream errors, never a crash, a hang or a stray read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/catalogue/dir_manager.h"
#include "engine/catalogue/entry_search.h"
#include "platform/errors.h"
#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolmera;
  using namespace tolmera::engine;
  platform::MemoryStream stream(std::vector<uint8_t>(data, data + size));
  TZFPlainCatalogueHost host(/*acceptDamagedArchives=*/true);
  TZFDirManager manager(stream, host, false);
  try {
    manager.ProbeArchive();
    manager.LoadCatalogue();
  } catch (const Exception&) {
    return 0;
  }
  uint64_t sum = 0;
  for (int32_t i = 0; i < manager.Catalogue.Count(); ++i) {
    const TDirItem& item = manager.Catalogue.ItemAt(i);
    sum += EntryCompressedSize(item) + EntryUncompressedSize(item) + EntryHeaderOffset(item) + EntryStartDisk(item);
    sum += item.EntryName.size() + item.ExtraBlocks.size();
    (void)manager.Catalogue.IndexOfName(item.EntryName);
  }
  for (const bool recurse : {true, false}) {
    TZFSearchSettings settings;
    settings.Recurse = recurse;
    TZFArchiveItem found;
    for (bool hit = FindFirstEntry(manager.Catalogue, settings, u"*.*", found, kSearchAllAttributes, u"*.tmp"); hit;
         hit = FindNextEntry(manager.Catalogue, settings, found)) {
      sum += found.EntryFile.size() + found.EntryFolder.size();
    }
  }
  return sum == 0xFFFFFFFF ? 1 : 0;
}
