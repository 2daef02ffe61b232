// Finding the container in an executable's file.
#pragma once

#include <cstdint>
#include <optional>

#include "container/container_format.h"
#include "platform/stream.h"

namespace tolmera::container {

// Where the executable's own image ends: the end of its last section's raw
// data, where appended data begins. Empty when the file has no PE headers.
std::optional<int64_t> ImageEndFromPeHeaders(platform::Stream& file);

struct FoundHeader {
  int64_t position;
  TContainerHeader header;
};

// The first position p >= start at which a valid header begins (signature,
// marker, version "1.0") and all 22408 header bytes lie inside the file; the
// same position as testing every p one byte at a time, found by reading large
// windows and looking for the signature first. Empty when there is none.
std::optional<FoundHeader> FindContainerHeader(platform::Stream& file, int64_t start);

// The search start for an executable: the end of its image, or 0 without PE headers.
int64_t ContainerSearchStart(platform::Stream& file);

}  // namespace tolmera::container
