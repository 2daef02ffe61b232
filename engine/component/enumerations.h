// The archive component's enumerations, values in their fixed order. Those
// that lower modules use live there: TZFCompressionLevel with the codec,
// TZFCryptoAlgorithm with the record formats, TZFProcessOperation and
// TZFStorePathMode with the catalogue; this header brings them all in.
#pragma once

#include <cstdint>

#include "engine/catalogue/archive_enums.h"
#include "engine/codec/compression_level.h"
#include "engine/format/crypto_algorithm.h"

namespace tolmera::engine {

enum TZFProgressPhase : uint8_t { ppStart = 0, ppProcess = 1, ppEnd = 2 };

// The answer to a failed entry: do it again, go on with the next, stop the run.
enum TZFAction : uint8_t { fxaRetry = 0, fxaIgnore = 1, fxaAbort = 2 };

enum TZFOverwriteMode : uint8_t { omPrompt = 0, omAlways = 1, omNever = 2, omIfNewer = 3, omIfOlder = 4 };

// Share flags for source files when adding: see ShareModeFlags.
enum TZFFileShareMode : uint8_t {
  smShareCompat = 0,
  smShareExclusive = 1,
  smShareDenyWrite = 2,
  smShareDenyRead = 3,
  smShareDenyNone = 4,
};

enum TZip64Mode : uint8_t { zmDisabled = 0, zmAuto = 1, zmAlways = 2 };

// How an open archive lies on its files: one file, a spanned set (one file
// per removable disk) or a split set (numbered files on one disk).
enum TZFSpanningMode : uint8_t { smNone = 0, smSpanning = 1, smSplitting = 2 };

enum TZFVolumeSize : uint8_t {
  vsAutoDetect = 0,
  vsCustom = 1,
  vs1_44MB = 2,
  vs100MB = 3,
  vs200MB = 4,
  vs250MB = 5,
  vs600MB = 6,
  vs650MB = 7,
  vs700MB = 8,
  vs4700MB = 9,
};

// The file-mode share flags of a share mode (0x00, 0x10, 0x20, 0x30, 0x40).
constexpr uint16_t ShareModeFlags(TZFFileShareMode mode) { return static_cast<uint16_t>(mode * 0x10); }

}  // namespace tolmera::engine
