// The backward search for the end record. The window is the last 65600 bytes
// of the stream's data (all of it when shorter; a signed executable's data
// ends where its certificate table starts, pe_image.h); candidates are tried
// from the end towards the start, and the first whose comment-length field
// equals exactly the bytes after its 22 bytes up to the end of the data
// wins. A signature inside entry data or inside a comment therefore counts
// only when its comment length fits; an end record followed by anything else
// (the installer's 6-byte trailer) is rejected.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/format/records.h"
#include "platform/stream.h"

namespace tolmera::engine {

constexpr int64_t kEndRecordSearchWindow = 65600;

struct TZFFoundEndRecord {
  TZFEndRecord Record;
  int64_t Position = -1;     // stream position of the record's signature
  std::string CommentBytes;  // the archive comment, raw
};

// The end record whose signature is `signature` (the 22-byte layout read with
// that signature), or empty. Restores the stream position.
std::optional<TZFFoundEndRecord> SearchEndRecord(platform::Stream& stream,
                                                 uint32_t signature = kEndRecordSignature);

}  // namespace tolmera::engine
