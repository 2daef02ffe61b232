// The archive's own central directory as the local-header scan meets it.
//
// An installer's file ends with a trailer after the end record, so its
// catalogue always comes from the scan; the archive's central directory and
// end record still stand after the local entries. Every entry the directory
// lists must then have been found by the scan at the record's offset under
// the record's name: a record without one is an entry the scan missed (a
// damaged local header), which must fail rather than be silently absent.
// When no end record follows the entries at all, the archive was cut short
// or lost its end, and entries after the last one found may be gone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/catalogue/local_header_scan.h"
#include "engine/catalogue/stream_window.h"
#include "engine/format/records.h"

namespace tolmera::engine {

// One central record read from the stream. The spans point into the
// window's memory and are valid until its next call.
struct TZFCentralRecord {
  TZFCentralDirHeader Header;
  std::span<const uint8_t> Name;
  std::span<const uint8_t> Extra;
  std::span<const uint8_t> Comment;
  uint64_t HeaderOffset = 0;  // the ZIP64 block's value when the header holds the marker
  int64_t End = 0;            // stream position after the record
};

// The central record at `position`, or empty when its signature is wrong or
// it does not lie wholly in the stream. `load` as for TZFStreamWindow::At.
std::optional<TZFCentralRecord> ReadCentralRecord(TZFStreamWindow& window, int64_t position,
                                                  size_t load = TZFStreamWindow::kRecordBlock);

struct TZFMetDirectory {
  // An end record (or a ZIP64 end record) follows the entries, after the
  // central records if there are any.
  bool EndRecordMet = false;
  // What the records' offsets lack for being stream positions (the bytes
  // before the archive when its offsets count from its own start).
  int64_t OffsetShift = 0;
  // Stream positions of the central records that no scanned entry matches.
  std::vector<int64_t> Unmatched;
};

// Walks the central records from the first one at or after `from` (the end
// of the scanned entries) up to the end record; a record that cannot be read
// where the previous one ends is passed over to the next signature.
// `entries` must be in stream order. An entry that a record matches takes
// the record's version made by, which a local header lacks: its host tells
// how a name without the UTF-8 flag is read. It disagrees with the directory
// when its CRC-32 (its descriptor's, if it has one) is not the record's: the
// data it would pass as whole is not what the archive lists.
TZFMetDirectory MeetCentralDirectory(TZFStreamWindow& window, int64_t from, std::span<TZFScannedEntry> entries);

}  // namespace tolmera::engine
