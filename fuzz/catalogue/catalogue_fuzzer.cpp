// Arbitrary bytes as an archive: the catalogue manager on memory streams,
// damaged archives accepted (so the local-header scan runs whenever the end
// record does not serve), then every item walked and the search run over
// "*.*", with and without recursion. Failures must be EZFException or the
// platform's stream errors, never a crash, a hang, a stray read or an
// allocation that the bytes do not carry.
//
// The first byte chooses the path. Even: the rest is one file. Odd: the rest
// is a volume set, cut into (byte 1 % 4) + 1 volumes of equal length; the
// manager starts on the last one, as a component of a split set does, and
// every switch to a volume the set lacks is a cancelled request.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/catalogue/dir_manager.h"
#include "engine/catalogue/entry_search.h"
#include "engine/errors/ezf_exception.h"
#include "engine/errors/native_error.h"
#include "platform/errors.h"
#include "platform/stream.h"

namespace {

using namespace tolmera;
using namespace tolmera::engine;

class VolumeSetHost : public TZFPlainCatalogueHost {
 public:
  VolumeSetHost(const uint8_t* data, size_t size, size_t count) {
    const size_t piece = count == 0 ? size : size / count;
    for (size_t i = 0; i < count; ++i) {
      const size_t start = i * piece;
      const size_t end = i + 1 == count ? size : start + piece;
      volumes_.push_back(std::make_unique<platform::MemoryStream>(std::vector<uint8_t>(data + start, data + end)));
    }
    current_ = static_cast<int32_t>(count) - 1;
  }
  bool IsMultiVolume() const override { return true; }
  const platform::Stream* OwnStream() const override { return volumes_[static_cast<size_t>(current_)].get(); }
  int32_t CurrentVolume() const override { return current_; }
  platform::Stream& SwitchToVolume(int32_t volume) override {
    if (volume < 0 || static_cast<size_t>(volume) >= volumes_.size()) RaiseZFError(native::kVolumeRequestCancelled);
    current_ = volume;
    return *volumes_[static_cast<size_t>(volume)];
  }
  platform::Stream& Last() { return *volumes_.back(); }

 private:
  std::vector<std::unique_ptr<platform::MemoryStream>> volumes_;
  int32_t current_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool volumeSet = (data[0] & 1) != 0;
  const size_t volumes = data[1] % 4 + 1;
  data += 2, size -= 2;

  platform::MemoryStream oneFile(std::vector<uint8_t>(data, data + size));
  TZFPlainCatalogueHost plainHost(/*acceptDamagedArchives=*/true);
  VolumeSetHost setHost(data, size, volumes);
  std::unique_ptr<TZFDirManager> made;
  if (volumeSet) {
    made = std::make_unique<TZFDirManager>(setHost.Last(), setHost, false);
  } else {
    made = std::make_unique<TZFDirManager>(oneFile, plainHost, false);
  }
  TZFDirManager& manager = *made;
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
