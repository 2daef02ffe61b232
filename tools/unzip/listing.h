// The -l and -v listings of an open archive.
//
//   -l: length, date, time (to the minute) and name of each entry, a header
//       and a line with the total length and the number of entries.
//   -v: also the method, packed size, compression ratio, time to the second,
//       CRC-32 in 8 hex digits, the MS-DOS attributes (d folder, a archive,
//       h hidden, s system, r read-only; "-" for a missing one) and the
//       encryption (PKZIP for the traditional cipher, AES128/192/256, "-"
//       for none).
// Names are shown as stored, with "/" between folders. Dates and times are
// the entries' MS-DOS fields as stored, also when they name no real moment.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/catalogue/dir_array.h"

namespace tolmera::unzip {

// Takes the listing piece by piece, each piece whole lines.
using ListingOutput = std::function<void(std::u16string_view piece)>;

// The listing of the catalogue entries `indices` (in that order), handed to
// `out` in pieces: memory stays bounded however many entries there are.
void WriteListing(const engine::TZFDirArray& catalogue, const std::vector<int32_t>& indices, bool verbose,
                  const ListingOutput& out);
// The same listing as one text.
std::u16string FormatListing(const engine::TZFDirArray& catalogue, const std::vector<int32_t>& indices, bool verbose);

// The method column: "Stored", "Defl:N" (the deflate level from flag bits 1
// and 2: N normal, X maximum, F fast, S super fast), "Defl64", "BZip2",
// "LZMA", "Zstd", "XZ", "PPMd", else "Unk:" and the number.
std::u16string MethodName(uint16_t method, uint16_t flags);

}  // namespace tolmera::unzip
