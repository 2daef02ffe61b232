// The archive stream of a file archive: a platform::Stream over the volumes
// of a set, of which one is current at a time. Positions, sizes and seeks
// are those of the current volume, as ZIP offsets count within a volume. In
// a multi-volume set a read that reaches the end of the current volume goes
// on at the start of the next one, which the stream asks its owner for; so
// the catalogue and the entry decoding read through volume boundaries without
// knowing about them. For a one-file archive it is a plain pass-through.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/stream.h"

namespace tolmera::engine {

// What a volume stream needs from the component that owns it.
class TZFVolumeSource {
 public:
  virtual ~TZFVolumeSource() = default;
  // True when the archive lies on several volumes (spanning or splitting).
  virtual bool IsMultiVolume() const = 0;
  // Index of the set's last volume, or -1 while it is unknown.
  virtual int32_t LastVolumeIndex() const = 0;
  // Requests volume `volume` (through the volume events or their defaults)
  // and opens it. Null when the request ended without a volume (an empty
  // name). Throws EZFException native 45 when the request is cancelled.
  virtual std::unique_ptr<platform::Stream> OpenVolume(int32_t volume) = 0;
};

class TZFVolumeStream final : public platform::Stream {
 public:
  // `volume` is the open volume of index `index` (-1: not known).
  TZFVolumeStream(std::unique_ptr<platform::Stream> volume, int32_t index, TZFVolumeSource& source);

  // Reads from the current volume. In a multi-volume set, while bytes are
  // missing and the current volume is not the last, switches to the next
  // volume at position 0 and reads on; stops when a switch yields no volume
  // or a volume gives no byte.
  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, platform::SeekOrigin origin) override;
  void SetSize(int64_t size) override;
  int64_t Size() override;

  int32_t CurrentVolume() const { return index_; }
  platform::Stream& Volume() { return *volume_; }

  // Makes volume `volume` current, at position 0, unless it is current
  // already (then nothing changes). Only in a multi-volume set; a one-file
  // archive ignores the call. False when the request yielded no volume.
  bool SwitchToVolume(int32_t volume);
  // Puts `volume` in place of the current volume (volume-set detection).
  void Replace(std::unique_ptr<platform::Stream> volume, int32_t index);
  // Records which volume the current one is, once the end record tells.
  void SetVolumeIndex(int32_t index) { index_ = index; }

 private:
  std::unique_ptr<platform::Stream> volume_;
  int32_t index_;
  TZFVolumeSource& source_;
};

}  // namespace tolmera::engine
