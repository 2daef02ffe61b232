/*
 * Splits an extra area into its blocks in stored order, finds a block by ID, and appends one block
 * with its 4-byte header.
 */
#include "engine/format/extra_area.h"

#include <algorithm>

#include "engine/format/record_fields.h"
#include "platform/byte_reader.h"
#include "platform/standard_errors.h"

namespace tolmera::engine {

std::vector<TZFExtraBlock> ParseExtraArea(std::span<const uint8_t> area) {
  std::vector<TZFExtraBlock> blocks;
  platform::ByteReader reader(area);
  // Fewer than 4 bytes cannot hold a block's ID and length, so those leftover bytes are dropped.
  while (reader.remaining() >= 4) {
    TZFExtraBlock block;
    block.HeaderID = reader.u16();
    const size_t declared = reader.u16();
    // A declared length that runs past the area is clipped: declaring 20 bytes with 6 left keeps
    // those 6, and parsing then ends.
    const auto data = reader.bytes(std::min(declared, reader.remaining()));
    block.Data.assign(data.begin(), data.end());
    blocks.push_back(std::move(block));
  }
  return blocks;
}

const TZFExtraBlock* FindExtraBlock(std::span<const TZFExtraBlock> blocks, uint16_t headerId) {
  for (const auto& block : blocks) {
    // Only the first block with the ID is returned, although DescribeEntry applies every block it
    // finds.
    if (block.HeaderID == headerId) return &block;
  }
  return nullptr;
}

void AppendExtraBlock(std::vector<uint8_t>& out, uint16_t headerId, std::span<const uint8_t> data) {
  // The length field is 16 bits, so longer data would not fit in it.
  if (data.size() > 0xFFFF) platform::ThrowLengthError("extra block data over 65535 bytes");
  record_detail::FieldWriter write(out);
  write(headerId), write(static_cast<uint16_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

}  // namespace tolmera::engine
