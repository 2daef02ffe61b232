// Decoding one entry's data into a stream.
//
// DecodeEntry positions the archive at the entry's local header (switching to
// its start volume), steps over the header, checks the password against the
// entry's encryption header (raising the password event after each failed
// test until one passes or the entry is skipped), reads the data in chunks of
// kCodecChunkSize (1 MiB), decrypts each chunk in place, copies stored data
// out in pieces of kStoredPieceSize or inflates deflated data, writes the
// result with the disk-full retry, and finally checks the output's length and
// CRC-32, or an AES entry's authentication code. What it trusts about the
// entry comes from the catalogue; the local header only supplies the three
// values of the traditional password check, and its name must be the one the
// catalogue read (TDirItem::NameFingerprint), or the entry fails.
//
// It runs inside a processing run: the caller holds RunLock and has set the
// component's FilesTotal, FilesDone and CancelFlag and the entry's
// PendingOperation. It keeps the run state up to date (SkipFlag, BytesDone,
// BytesTotal) and dispatches, through the component's Notify operations, the
// password event, one progress pair (file, then overall) per stored piece or
// inflate call, and the disk-full event for each write that falls short.
//
// Memory stays bounded whatever the entry's size: one input chunk, one
// output buffer of at most 1 MiB, one cipher and one inflate state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/component/base_archiver.h"
#include "engine/extract/entry_extents.h"
#include "platform/stream.h"

namespace tolmera::engine {

// Stored data goes out in pieces of this many bytes (0xFFFF), one progress
// pair each.
inline constexpr size_t kStoredPieceSize = 65535;

// Decodes entry `index` of the open archive into `output` at its position.
// Nothing past the entry's declared uncompressed size is ever written, and
// only written bytes count towards its length.
//
// Returns normally when the entry decoded, when it was skipped at the
// password request (SkipFlag is then True), when the run was cancelled
// (CancelFlag True as decoding ends, whatever the data), and when it failed
// while ExtractCorruptedFiles is set (the output keeps what was written).
// Raises EZFException:
//   16  `index` is outside the catalogue;
//    8  the entry did not decode: unknown method, codec error, too few bytes,
//       output past the declared size (raised before any of it is written),
//       wrong length, CRC-32 or authentication code (whatever the entry's
//       version needed to extract), a local header under another name, a
//       local header or data reaching into another entry's (`extents`), or
//       the catalogue marked it damaged (TDirItem::Damage); in the last
//       three cases nothing is read or written;
//   55  method 9 (Deflate64), whatever ExtractCorruptedFiles says; this one
//       carries no component name;
//   46  a write that the disk-full answer gave up: the output misses bytes,
//       so the entry fails even when later writes succeeded (also with
//       ExtractCorruptedFiles set);
//   45  a volume request of a multi-volume set was cancelled.
// A local header (30 bytes) or traditional encryption header (12 bytes) that
// cannot be read in full raises the stream's EReadError. Exceptions of event
// handlers pass through unchanged.
void DecodeEntry(TZFBaseArchiver& archiver, int32_t index, platform::Stream& output,
                 const TZFEntryExtents& extents);
// The same with the extents worked out for this one call.
void DecodeEntry(TZFBaseArchiver& archiver, int32_t index, platform::Stream& output);

}  // namespace tolmera::engine
