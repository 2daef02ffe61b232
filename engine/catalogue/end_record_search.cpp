/*
 * Reads the tail of the stream's data into memory and scans it backward for the given signature.
 * The first candidate whose comment-length field equals exactly the bytes left in the window wins.
 */
#include "engine/catalogue/end_record_search.h"

#include <algorithm>
#include <span>
#include <vector>

#include "engine/format/pe_image.h"

namespace tolmera::engine {

std::optional<TZFFoundEndRecord> SearchEndRecord(platform::Stream& stream, uint32_t signature) {
  const int64_t restore = stream.Position();
  const int64_t size = DataEnd(stream);
  const int64_t window = std::min(size, kEndRecordSearchWindow);
  const int64_t windowStart = size - window;
  std::vector<uint8_t> buffer(static_cast<size_t>(window));
  stream.Seek(windowStart, platform::SeekOrigin::Begin);
  stream.ReadBuffer(buffer.data(), buffer.size());
  // The position is restored before parsing, so the caller's position is unchanged whether or not
  // a record is found.
  stream.Seek(restore, platform::SeekOrigin::Begin);

  const uint8_t sig[4] = {static_cast<uint8_t>(signature), static_cast<uint8_t>(signature >> 8),
                          static_cast<uint8_t>(signature >> 16), static_cast<uint8_t>(signature >> 24)};
  // A record needs its 22 bytes inside the window.
  if (buffer.size() < TZFEndRecord::kSize) return std::nullopt;
  // Starts at the last place where 22 bytes still fit. A 100-byte buffer tries 78 first, then down
  // to 0.
  for (size_t at = buffer.size() - TZFEndRecord::kSize + 1; at-- > 0;) {
    if (buffer[at] != sig[0] || buffer[at + 1] != sig[1] || buffer[at + 2] != sig[2] || buffer[at + 3] != sig[3]) {
      continue;
    }
    platform::ByteReader reader(std::span<const uint8_t>(buffer).subspan(at));
    const auto record = ReadRecord<TZFEndRecord>(reader);
    // The window ends at the data's end, so a candidate at 78 in a 100-byte window passes only
    // with comment length 0.
    if (!record || record->CommentLength != reader.remaining()) continue;
    // The position is absolute in the stream: the window start plus the offset in the buffer.
    TZFFoundEndRecord found{*record, windowStart + static_cast<int64_t>(at), {}};
    const auto comment = reader.bytes(record->CommentLength);
    found.CommentBytes.assign(comment.begin(), comment.end());
    return found;
  }
  return std::nullopt;
}

}  // namespace tolmera::engine
