/*
 * Reads the 6-byte trailer before a container's data end and interprets it as a length-prefixed
 * text: compared whole against the end marker, or cut to the suffix that forms the next part's
 * name.
 */
#include "container/trailer.h"

#include <cstring>

#include "container/container_format.h"
#include "engine/format/pe_image.h"
#include "platform/errors.h"

namespace tolmera::container {

bool Trailer::Equals(std::string_view text) const {
  // The size test keeps the compare within the five text bytes; a length byte above 5 never
  // matches.
  return text.size() <= 5 && Length() == text.size() && std::memcmp(bytes.data() + 1, text.data(), text.size()) == 0;
}

bool Trailer::IsEnd() const { return Equals(kEndTrailerText); }

std::string Trailer::PartSuffix() const {
  const size_t length = std::min<size_t>(Length(), 5);
  // Length is clamped to 5 so reading stays in the array; with L = 5 the three bytes 2-4 come
  // back, leaving out the text's first and last characters.
  if (length < 3) return {};
  return std::string(reinterpret_cast<const char*>(bytes.data()) + 2, length - 2);
}

Trailer ReadTrailerAt(platform::Stream& file, int64_t dataEnd) {
  Trailer trailer;
  // A data end before byte 6 leaves no room for a trailer, so it fails before seeking.
  if (dataEnd < static_cast<int64_t>(kTrailerSize)) throw EReadError();
  file.Seek(dataEnd - static_cast<int64_t>(kTrailerSize), platform::SeekOrigin::Begin);
  file.ReadBuffer(trailer.bytes.data(), trailer.bytes.size());
  return trailer;
}

Trailer ReadTrailer(platform::Stream& file) { return ReadTrailerAt(file, engine::DataEnd(file)); }

}  // namespace tolmera::container
