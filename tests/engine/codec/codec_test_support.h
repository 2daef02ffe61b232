// Compressing and inflating drivers shared by the codec tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/codec/inflater.h"
#include "tests/engine/codec/test_data.h"

namespace tolmera::engine::testing {

// Raw deflate data of `data`, made by TZFDeflater in the mode's block size.
std::vector<uint8_t> DeflateRaw(std::span<const uint8_t> data, unsigned mode);

struct InflateOutcome {
  std::vector<uint8_t> bytes;
  TZFInflateResult last;  // irNeedInput when all data went in without an end or error
  uint64_t total_in;
  uint64_t total_out;
  size_t drains;
};

// Drives a TZFInflater the way an entry decoder does: feeds `data` in pieces
// of `feed_size` bytes (one empty piece when there is no data) and drains each
// into an output buffer of `output_size` bytes. Stops at irStreamEnd or an
// error. Fails the running test, instead of hanging, when Drain keeps
// returning irMore without taking input or giving output.
InflateOutcome InflateInPieces(std::span<const uint8_t> data, size_t feed_size = kCodecChunkSize,
                               size_t output_size = kCodecChunkSize);

}  // namespace tolmera::engine::testing
