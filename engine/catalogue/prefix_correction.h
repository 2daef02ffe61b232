// Archives behind other data (a self-extractor image, an installer's own
// bytes): finding how many bytes precede the archive, and making every local
// header offset count from the start of the stream.
#pragma once

#include <cstdint>

#include "engine/catalogue/dir_array.h"
#include "platform/stream.h"

namespace tolmera::engine {

// The bytes before the archive's first local header. `directoryEnd` is where
// the archive's end records start (the ZIP64 end record when there is one):
// an archive without entries starts there. Otherwise the search runs forward
// from item 0's stored offset for a local header that agrees with item 0:
// the header at position 0 always does; any other must match its version
// needed, method, time and date, and, unless its flag bit 3 defers them to a
// descriptor, its CRC-32 and its sizes (64-bit, from the local ZIP64 block
// where the header holds markers). 0 when none agrees.
int64_t DetectPrefixLength(platform::Stream& stream, TZFDirArray& catalogue, int64_t directoryEnd);

// Makes every item's local-header offset absolute when the offsets count
// from the archive's start: that is when item 0's stored offset lies below
// `prefixLength`, where its local header was found; every offset, folders'
// included, then moves by the difference. Offsets held in the ZIP64 fields
// are corrected there; a corrected offset that no longer fits 32 bits moves
// to the ZIP64 field. All in 64 bits.
void CorrectHeaderOffsets(TZFDirArray& catalogue, int64_t prefixLength);

}  // namespace tolmera::engine
