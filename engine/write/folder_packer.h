// Packing a scanned folder into a ZIP archive on all cores.
//
// Files are read in order on the calling thread and cut into pieces of
// kPackPieceSize bytes; worker threads compress the pieces (a small file is
// one piece) and the calling thread writes the results in order. A large
// file's pieces are compressed at the same time and joined into one deflate
// stream (TZFPieceDeflater); their CRC-32s are combined. A file whose
// deflated data does not come out smaller than the file is stored instead.
//
// Memory stays bounded whatever the folder's size: at most kPackPendingBytes
// of input (and its compressed output) are on their way at once, besides the
// list of items and the central directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/write/archive_writer.h"
#include "engine/write/source_item.h"
#include "platform/stream.h"

namespace tolmera::engine {

inline constexpr size_t kPackPieceSize = size_t{1} << 20;
inline constexpr size_t kPackPendingBytes = size_t{16} << 20;

struct TZFPackSettings {
  int level = 6;         // 0: every entry stored; 1-9: zlib's levels
  unsigned threads = 0;  // compressing threads; 0: one per processor
  TZFWriteSettings write;
};

// Called after each piece is written: input bytes done, of all, and the
// name of the item in hand.
using TZFPackProgress = std::function<void(uint64_t done, uint64_t total, const std::string& name)>;

// Writes the archive of `items` (as ScanSourceFolder gave them for `root`)
// at `out`'s position. Throws ESourceError for a file that cannot be read or
// changed its size while it was packed, the stream's errors for the output,
// and ECompressionError.
void PackItems(const std::u16string& root, const std::vector<TZFSourceItem>& items, platform::Stream& out,
               const TZFPackSettings& settings, const TZFPackProgress& progress = {});

}  // namespace tolmera::engine
