// The extra area of a header: a run of blocks, each a u16 header ID, a u16
// data size and that many data bytes. Every block is kept, known or not.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tolmera::engine {

struct TZFExtraBlock {
  uint16_t HeaderID = 0;
  std::vector<uint8_t> Data;  // an owned copy, already cut to the area

  uint16_t DataSize() const { return static_cast<uint16_t>(Data.size()); }
  bool operator==(const TZFExtraBlock&) const = default;
};

// The blocks of an area, in order. A block whose declared size runs past the
// area is cut to the bytes left; a trailing fragment too short for a block
// header (1 to 3 bytes) is no block and is dropped.
std::vector<TZFExtraBlock> ParseExtraArea(std::span<const uint8_t> area);

// The first block with `headerId`, or null.
const TZFExtraBlock* FindExtraBlock(std::span<const TZFExtraBlock> blocks, uint16_t headerId);

// Appends one block (header and data). Throws std::length_error when the data
// does not fit a u16 size.
void AppendExtraBlock(std::vector<uint8_t>& out, uint16_t headerId, std::span<const uint8_t> data);

}  // namespace tolmera::engine
