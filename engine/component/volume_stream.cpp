/*
 * Forwards every stream call to the current volume. A read in a multi-volume set goes on into the
 * next volumes, which it obtains from its TZFVolumeSource and then swaps in.
 */
#include "engine/component/volume_stream.h"

namespace tolmera::engine {

using platform::SeekOrigin;

TZFVolumeStream::TZFVolumeStream(std::unique_ptr<platform::Stream> volume, int32_t index, TZFVolumeSource& source)
    : volume_(std::move(volume)), index_(index), source_(source) {}

size_t TZFVolumeStream::Read(void* buffer, size_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  size_t done = volume_->Read(out, count);
  // An index_ of -1 means the current volume's place in the set is unknown, so there is no "next"
  // volume to ask for.
  while (done < count && source_.IsMultiVolume() && index_ >= 0) {
    const int32_t last = source_.LastVolumeIndex();
    // This stops at the last volume once its index is known. While that index is -1, switching
    // goes on until a switch or a read yields nothing.
    if (last >= 0 && index_ >= last) break;
    if (!SwitchToVolume(index_ + 1)) break;
    const size_t more = volume_->Read(out + done, count - done);
    if (more == 0) break;
    done += more;
  }
  return done;
}

size_t TZFVolumeStream::Write(const void* buffer, size_t count) { return volume_->Write(buffer, count); }

int64_t TZFVolumeStream::Seek(int64_t offset, SeekOrigin origin) { return volume_->Seek(offset, origin); }

void TZFVolumeStream::SetSize(int64_t size) { volume_->SetSize(size); }

int64_t TZFVolumeStream::Size() { return volume_->Size(); }

bool TZFVolumeStream::SwitchToVolume(int32_t volume) {
  if (volume == index_ || !source_.IsMultiVolume()) return true;
  std::unique_ptr<platform::Stream> next = source_.OpenVolume(volume);
  if (!next) return false;
  Replace(std::move(next), volume);
  // Each new volume is read from its start, because the data goes on where the previous volume
  // ended.
  volume_->Seek(0, SeekOrigin::Begin);
  return true;
}

void TZFVolumeStream::Replace(std::unique_ptr<platform::Stream> volume, int32_t index) {
  volume_ = std::move(volume);
  index_ = index;
}

}  // namespace tolmera::engine
