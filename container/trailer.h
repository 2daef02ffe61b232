// The 6-byte trailer at the end of a container file or part file: a
// ShortString[5], "@END@" for the last piece, otherwise the marker from which
// the next part's name is formed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/stream.h"

namespace tolmera::container {

struct Trailer {
  std::array<uint8_t, 6> bytes{};

  uint8_t Length() const { return bytes[0]; }
  // The trailer compared as a length-prefixed string equals `text`.
  bool Equals(std::string_view text) const;
  // "@END@" with length byte 5: the container is complete.
  bool IsEnd() const;
  // The part-name suffix: characters 2 to L-1 of the text (empty for L < 3).
  // Only meaningful for L <= 5.
  std::string PartSuffix() const;
};

// Reads the 6 bytes before `dataEnd`. Throws EReadError when fewer precede it.
Trailer ReadTrailerAt(platform::Stream& file, int64_t dataEnd);

// Reads the 6 bytes before the end of the file's data (engine::DataEnd): a
// signed installer's certificate table, appended behind the trailer, is not
// read as its trailer.
Trailer ReadTrailer(platform::Stream& file);

}  // namespace tolmera::container
