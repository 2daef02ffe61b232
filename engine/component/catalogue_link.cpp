// The component's link to the catalogue: itself as the catalogue manager sees
// it (TZFCatalogueHost), the manager operations it runs while opening and
// closing, and the search over the loaded catalogue.
#include "engine/catalogue/catalogue_host.h"
#include "engine/catalogue/dir_manager.h"
#include "engine/component/base_archiver.h"
#include "engine/errors/native_error.h"

namespace tolmera::engine {

// Adapter through which TZFDirManager reads and changes the owning archiver. It holds only a
// reference, so it must not outlive the archiver; CreateDirManager keeps it next to the manager
// that uses it.
class TZFBaseArchiver::CatalogueHost final : public TZFCatalogueHost {
 public:
  explicit CatalogueHost(TZFBaseArchiver& owner) : owner_(owner) {}

  bool OEMFileNames() const override { return owner_.Options.OEMFileNames; }
  bool AcceptDamagedArchives() const override { return owner_.AcceptDamagedArchives; }
  // Both spanned and split sets count as multi-volume; only smNone is a single file.
  bool IsMultiVolume() const override { return owner_.spanningMode_ != smNone; }
  const platform::Stream* OwnStream() const override { return owner_.archiveFile_.get(); }
  int32_t CurrentVolume() const override { return owner_.CurrentVolume(); }
  void SetVolumeNumbers(int32_t startVolume, int32_t lastVolume) override {
    owner_.VolumeInfo.LastVolumeNumber = lastVolume;
  }
  // Returns the owner's stream as it stands after the switch, so the manager reads the volume just
  // selected.
  platform::Stream& SwitchToVolume(int32_t volume) override {
    owner_.SwitchVolume(volume);
    return *owner_.archiveFile_;
  }
  std::u16string SFXStub() const override { return owner_.SFXStub; }
  void SetFirstVolume() override { owner_.VolumeInfo.SetFirst(); }

 private:
  TZFBaseArchiver& owner_;
};

// The host is built first because the manager is given references to it and to archiveFile_, which
// must already be set. A second call replaces both objects.
void TZFBaseArchiver::CreateDirManager(bool isNew) {
  catalogueHost_ = std::make_unique<CatalogueHost>(*this);
  dirManager_ = std::make_unique<TZFDirManager>(*archiveFile_, *catalogueHost_, isNew);
}

bool TZFBaseArchiver::ProbeCatalogue() { return dirManager_->ProbeArchive(); }

void TZFBaseArchiver::LoadCatalogue() { dirManager_->LoadCatalogue(); }

// Seeking to the end first puts the catalogue after any bytes already in the file.
void TZFBaseArchiver::WriteEmptyCatalogue() {
  archiveFile_->Seek(0, platform::SeekOrigin::End);
  dirManager_->WriteCatalogue(true, *archiveFile_);
}

// Built anew on every call from the current Options and masks, so FindNextEntry sees any change
// made since FindFirstEntry.
TZFSearchSettings TZFBaseArchiver::SearchSettings() const {
  return {Options.Recurse, Options.StorePath, FileMasks, ExclusionMasks};
}

// The open check comes first, so a closed archive reports kArchiveNotOpen even when UpdateLevel is
// above 0.
void TZFBaseArchiver::CheckReadyForRun() const {
  if (!isOpen_) RaiseError(native::kArchiveNotOpen);
  if (UpdateLevel > 0) RaiseError(native::kUpdateOpen);
}

// Searches the catalogue the manager has loaded and fills `item` with the first match;
// FindNextEntry then goes on from the state left in `item`.
bool TZFBaseArchiver::FindFirstEntry(const std::u16string& mask, TZFArchiveItem& item, int32_t attributes,
                                     const std::u16string& exclusionMask) {
  if (!isOpen_) RaiseError(native::kArchiveNotOpen);
  return engine::FindFirstEntry(dirManager_->Catalogue, SearchSettings(), mask, item, attributes, exclusionMask);
}

bool TZFBaseArchiver::FindNextEntry(TZFArchiveItem& item) {
  if (!isOpen_) RaiseError(native::kArchiveNotOpen);
  return engine::FindNextEntry(dirManager_->Catalogue, SearchSettings(), item);
}

}  // namespace tolmera::engine
