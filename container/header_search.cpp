#include "container/header_search.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/format/pe_image.h"

namespace tolmera::container {

using platform::SeekOrigin;
using platform::Stream;

namespace {

// Reads up to `count` bytes at `position`; returns what the file holds there.
std::vector<uint8_t> ReadAt(Stream& file, int64_t position, size_t count) {
  std::vector<uint8_t> bytes(count);
  file.Seek(position, SeekOrigin::Begin);
  bytes.resize(file.Read(bytes.data(), count));
  return bytes;
}

constexpr size_t kWindow = 1 << 20;
// Bytes a candidate needs for the three header tests (signature to marker end).
constexpr size_t kTestedBytes = HeaderField::Marker + kMarker.size();

}  // namespace

std::optional<int64_t> ImageEndFromPeHeaders(Stream& file) {
  const auto image = engine::ReadPeImage(file);
  if (!image) return std::nullopt;
  return image->imageEnd;
}

int64_t ContainerSearchStart(Stream& file) { return ImageEndFromPeHeaders(file).value_or(0); }

std::optional<FoundHeader> FindContainerHeader(Stream& file, int64_t start) {
  const int64_t size = file.Size();
  std::vector<uint8_t> window(kWindow + kTestedBytes - 1);
  for (int64_t base = std::max<int64_t>(start, 0); base < size; base += kWindow) {
    // A header that the end of the file cuts short is no match, and neither is any later one.
    if (base + static_cast<int64_t>(kHeaderSize) > size) return std::nullopt;
    file.Seek(base, SeekOrigin::Begin);
    const size_t got = file.Read(window.data(), window.size());
    const uint8_t* at = window.data();
    const uint8_t* const candidatesEnd = window.data() + std::min(got, kWindow);
    const uint8_t* const dataEnd = window.data() + got;
    while (at < candidatesEnd) {
      at = static_cast<const uint8_t*>(std::memchr(at, kSignature[0], candidatesEnd - at));
      if (at == nullptr) break;
      const int64_t position = base + (at - window.data());
      if (position + static_cast<int64_t>(kHeaderSize) > size) return std::nullopt;
      if (dataEnd - at >= static_cast<ptrdiff_t>(kTestedBytes) && TContainerHeader::IsValidHeaderStart(at)) {
        const auto bytes = ReadAt(file, position, kHeaderSize);
        if (bytes.size() < kHeaderSize) return std::nullopt;
        return FoundHeader{position, TContainerHeader(bytes.data())};
      }
      ++at;
    }
  }
  return std::nullopt;
}

}  // namespace tolmera::container
