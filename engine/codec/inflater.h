// Inflating one deflated ZIP entry (compression method 8).
//
// The entry's data is raw deflate data. The inflater runs zlib in its
// zlib-wrapped mode over it: it takes in the two-byte header 0x78 0x01
// (deflate, 32 KiB window, no preset dictionary) before the entry's first
// byte and never supplies the Adler-32 trailer. zlib's own check is switched
// off (inflateValidate): the entry's CRC-32 is the check, and an Adler-32 over
// every output byte would cost about a seventh of the decoding time for a
// trailer that a ZIP entry does not carry. The end of an entry is therefore
// decided by its compressed size, not by the codec: after the final deflate
// block zlib waits for a trailer that never comes, and nothing is reported.
// What that means for data after the final block:
//   - none, or 1 to 3 bytes: taken in as part of the awaited trailer; no error;
//   - 4 or more bytes: the first four are taken in as the trailer, unchecked,
//     and the entry ends there (irStreamEnd); the rest is ignored.
// Whether the output is complete and correct is for the caller to decide with
// the entry's size and CRC-32: truncated data is not a codec error.
//
// Typical use by an entry decoder, memory bounded whatever the entry's size:
//
//   TZFInflater inflater;                        // EDecompressionError if zlib cannot start
//   while (data left) {
//     read and decrypt up to kCodecChunkSize bytes into `chunk`;
//     inflater.Feed(chunk);
//     for (;;) {
//       TZFInflateStep step = inflater.Drain(output);  // output: kCodecChunkSize bytes
//       if (step.result is irDataError or irMemoryError) entry failed;
//       write and checksum output[0, step.produced);
//       if (step.result == irNeedInput) break;   // next chunk
//       if (step.result == irStreamEnd) entry data ends here;
//     }
//   }
//   then check the size (TotalOut) and CRC-32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

struct z_stream_s;

namespace tolmera::engine {

// Entry data is read in chunks of at most this many bytes, and every inflate
// call is given an output buffer of this size.
inline constexpr size_t kCodecChunkSize = 1048576;

enum TZFInflateResult : uint8_t {
  // Call Drain again before feeding more: input is left, or the output was
  // filled and zlib may still hold decoded bytes.
  irMore,
  // Everything fed so far is taken in and every byte it decodes to has been
  // handed out. Feed the next chunk; after the entry's last chunk the data is
  // complete as far as the codec can tell.
  irNeedInput,
  // The data held a complete zlib stream: the final deflate block followed by
  // four trailer bytes. The entry ends here; input after it, and any later
  // Feed, is ignored; every later Drain returns irStreamEnd with no output.
  irStreamEnd,
  // Fatal: the data is not valid deflate data. The failing call's output is
  // dropped; every later Drain returns irDataError.
  irDataError,
  // Fatal: zlib could not allocate its window. Sticky like irDataError.
  irMemoryError,
};

struct TZFInflateStep {
  TZFInflateResult result;
  size_t produced;  // bytes written at the start of the output span
};

class TZFInflater {
 public:
  // Zero-fills a zlib stream, runs inflateInit (window bits 15, zlib-wrapped),
  // switches zlib's check off and takes in the synthesized header. Throws EDecompressionError when zlib
  // cannot start (out of memory).
  TZFInflater();
  // Runs inflateEnd and ignores its result: the inflater is ended the same way
  // after the last chunk, after a failure and when an exception unwinds.
  ~TZFInflater();
  TZFInflater(const TZFInflater&) = delete;
  TZFInflater& operator=(const TZFInflater&) = delete;

  // Hands over the next piece of the entry's data (decrypted, without any
  // header), of any length. Normally called when the previous piece is used
  // up (before the first Drain or after irNeedInput); whatever of the previous
  // piece was not taken in by then is dropped, as when a caller stops a chunk
  // early. The bytes are read in place and must stay valid and unchanged
  // until Drain returns irNeedInput or the next Feed.
  void Feed(std::span<const uint8_t> input);

  // One inflate call (Z_NO_FLUSH) that writes into `output` from its start;
  // `output` must not be empty. Returns the result and the number of bytes
  // written; see TZFInflateResult for what comes next.
  TZFInflateStep Drain(std::span<uint8_t> output);

  // Entry bytes taken in so far (the synthesized header not counted) and
  // bytes handed out by Drain: 64-bit, whatever width zlib's own counters have.
  uint64_t TotalIn() const { return total_in_; }
  uint64_t TotalOut() const { return total_out_; }

 private:
  TZFInflateStep Fail(TZFInflateResult result);

  std::unique_ptr<z_stream_s> stream_;
  std::span<const uint8_t> input_;
  uint64_t total_in_ = 0;
  uint64_t total_out_ = 0;
  // irMore while running; the sticky result once the stream ended or failed.
  TZFInflateResult final_ = irMore;
};

}  // namespace tolmera::engine
