// What the catalogue manager needs from the archive component that owns it:
// the component's options, and for volume sets its volume switching. The
// component implements this interface; tests, tools and fuzz targets use
// TZFPlainCatalogueHost, a one-file archive with fixed options.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/stream.h"

namespace tolmera::engine {

class TZFCatalogueHost {
 public:
  virtual ~TZFCatalogueHost() = default;

  // Options.OEMFileNames: header names are OEM text (else ANSI).
  virtual bool OEMFileNames() const = 0;
  // Open archives without a valid end record through the local-header scan,
  // fall back to the scan on central-directory errors, skip the size check.
  virtual bool AcceptDamagedArchives() const = 0;

  // The component is in spanning or splitting mode.
  virtual bool IsMultiVolume() const { return false; }
  // The component's own archive stream. A manager made on any other stream
  // (a foreign stream) never switches volumes.
  virtual const platform::Stream* OwnStream() const { return nullptr; }
  // The volume the component's stream currently holds (0 for one file).
  virtual int32_t CurrentVolume() const { return 0; }
  // Takes note of the volume numbers the end records give: the volume where
  // the central directory starts and the last volume.
  virtual void SetVolumeNumbers(int32_t startVolume, int32_t lastVolume) {}
  // Makes `volume` the component's current archive stream (asking for it
  // through the volume events) and returns that stream. Called only while
  // IsMultiVolume() and on the component's own stream.
  virtual platform::Stream& SwitchToVolume(int32_t volume) {
    throw std::logic_error("this archive has no volumes to switch to");
  }

  // For a new archive: the file whose bytes go before the archive (empty for
  // none), and the switch of the volume number to the first volume.
  virtual std::u16string SFXStub() const { return {}; }
  virtual void SetFirstVolume() {}
};

// A one-file archive with fixed options.
class TZFPlainCatalogueHost : public TZFCatalogueHost {
 public:
  explicit TZFPlainCatalogueHost(bool acceptDamagedArchives = true, bool oemFileNames = true)
      : acceptDamaged_(acceptDamagedArchives), oemFileNames_(oemFileNames) {}
  bool OEMFileNames() const override { return oemFileNames_; }
  bool AcceptDamagedArchives() const override { return acceptDamaged_; }

 private:
  bool acceptDamaged_;
  bool oemFileNames_;
};

}  // namespace tolmera::engine
