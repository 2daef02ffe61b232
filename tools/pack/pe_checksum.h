// The PE optional header's CheckSum: the file's 16-bit little-endian words
// summed with end-around carry (the CheckSum field itself counted as zero),
// folded to 16 bits, plus the file's length. Windows checks it for drivers
// and signing tools carry it over; an installer keeps it valid.
#pragma once

#include <cstdint>

#include "platform/stream.h"

namespace tolmera::pack {

// The checksum of the whole of `file`, whose CheckSum field lies at
// `checksumFieldOffset`. An odd last byte counts as a word with a zero
// high byte.
uint32_t PeChecksum(platform::Stream& file, int64_t checksumFieldOffset);

// Computes the checksum and writes it into the field. Throws the stream's
// errors.
void StampPeChecksum(platform::Stream& file, int64_t checksumFieldOffset);

}  // namespace tolmera::pack
