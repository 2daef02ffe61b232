/*
 * Drives the codec in chunks, the way entry code does. DeflateRaw cuts the input into the mode's
 * block size and marks only the last chunk final. InflateInPieces feeds compressed data piece by
 * piece and drains each piece until Drain stops returning irMore. It stops feeding once a drain
 * ends with anything but irNeedInput, and it fails the running test if Drain keeps returning
 * irMore without progress.
 */
#include "tests/engine/codec/codec_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/codec/deflater.h"

namespace tolmera::engine::testing {

std::vector<uint8_t> DeflateRaw(std::span<const uint8_t> data, unsigned mode) {
  TZFDeflater deflater(mode);
  const size_t block_size = DeflateBlockSize(mode);
  std::vector<uint8_t> out;
  size_t offset = 0;
  // A do-while runs once even for empty data: length 0 and offset + 0 == 0 give one final call,
  // which writes the empty final block.
  do {
    const size_t length = std::min(block_size, data.size() - offset);
    const auto block = deflater.DeflateChunk(data.subspan(offset, length), offset + length == data.size());
    out.insert(out.end(), block.begin(), block.end());
    offset += length;
  } while (offset < data.size());
  return out;
}

InflateOutcome InflateInPieces(std::span<const uint8_t> data, size_t feed_size, size_t output_size) {
  TZFInflater inflater;
  std::vector<uint8_t> output(output_size);
  InflateOutcome outcome{{}, irNeedInput, 0, 0, 0};
  size_t offset = 0;
  // Empty data is still fed once, as an empty piece, so Drain runs and reports a result.
  do {
    const size_t length = std::min(feed_size, data.size() - offset);
    inflater.Feed(data.subspan(offset, length));
    offset += length;
    int idle = 0;
    for (;;) {
      const uint64_t in_before = inflater.TotalIn();
      const TZFInflateStep step = inflater.Drain(output);
      ++outcome.drains;
      outcome.bytes.insert(outcome.bytes.end(), output.begin(), output.begin() + step.produced);
      outcome.last = step.result;
      // irNeedInput, irStreamEnd or an error ends the draining of this piece. The outer loop feeds
      // more only after irNeedInput.
      if (step.result != irMore) break;
      // A step that takes input or gives output resets the count; three idle irMore results in a
      // row count as a hang.
      idle = (step.produced == 0 && inflater.TotalIn() == in_before) ? idle + 1 : 0;
      if (idle > 2) {
        ADD_FAILURE() << "Drain keeps returning irMore without progress";
        outcome.last = irDataError;
        break;
      }
    }
  } while (offset < data.size() && outcome.last == irNeedInput);
  outcome.total_in = inflater.TotalIn();
  outcome.total_out = inflater.TotalOut();
  return outcome;
}

}  // namespace tolmera::engine::testing
