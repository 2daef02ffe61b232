// The container checksum: a CRC-32 over the container from its header's first
// byte to the end of its archive (the trailer, and a certificate table that
// signing appends, are not covered), the CRC field itself counted as zeros.
// The builder records it in the header's last stretch, which nothing else
// reads:
//
//   header offset 21589   8 bytes  tag "TLMCRC32"
//                 21597   8 bytes  covered length: the container up to its trailer
//                 21605   4 bytes  the CRC-32
//
// A container without the tag (made before the checksum existed) has zeros
// there and is checked in another way (wizard/installer_check.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "container/container_format.h"
#include "platform/stream.h"

namespace tolmera::container {

constexpr size_t kChecksumRecordOffset = 21589;
constexpr std::string_view kChecksumTag = "TLMCRC32";
constexpr size_t kChecksumFieldOffset = kChecksumRecordOffset + 16;
static_assert(kChecksumFieldOffset + 4 <= kHeaderSize);

struct ContainerChecksumRecord {
  uint64_t coveredLength = 0;
  uint32_t crc = 0;
};

// The record in `header`; empty when the tag is not there.
std::optional<ContainerChecksumRecord> ReadChecksumRecord(const TContainerHeader& header);

// One stretch of the container: `length` bytes of `stream` from `start`. The
// stretches, one after the other, are the container from its header's first
// byte. `path` names the file `stream` reads, so that a helper thread can read
// a part of it through a handle of its own; empty, only `stream` is used.
struct ContainerSpan {
  platform::Stream* stream = nullptr;
  int64_t start = 0;
  int64_t length = 0;
  std::u16string path;
};

// Told after each piece read: bytes covered so far, and in all.
using ChecksumProgressFn = std::function<void(int64_t done, int64_t total)>;

// The CRC-32 of the stretches, the CRC field counted as zeros. Reads 1 MiB at
// a time. A container of 32 MiB or more whose second half lies in named files
// is summed in two halves at once, the second on a helper thread with its own
// handles; `progress` is told on the calling thread only. Throws EReadError
// when a stream ends before its stretch does, and EFOpenError when the helper
// cannot open a file.
uint32_t ComputeContainerChecksum(const std::vector<ContainerSpan>& spans, const ChecksumProgressFn& progress = {});

// The builder's step after it wrote the installer `installerPath` and its part
// files: follows the part chain from the installer's trailer and records the
// tag, the covered length and the CRC-32 in the installer's header. Throws
// std::runtime_error when the installer has no container or its chain is
// broken, and the platform's stream errors for failing files.
void WriteContainerChecksum(const std::u16string& installerPath);

enum class ChecksumVerdict { Intact, Damaged, Untagged };

// Checks the whole container in `file` (named `path`, or empty: read through
// `file` alone): its header at `headerPos`, its trailer ending at `dataEnd`.
// Damaged when the covered length is not the one recorded (a cut is caught
// before anything is read) or the CRC-32 differs.
ChecksumVerdict VerifyContainerChecksum(platform::Stream& file, const std::u16string& path, int64_t headerPos,
                                        int64_t dataEnd, const ChecksumProgressFn& progress = {});

}  // namespace tolmera::container
