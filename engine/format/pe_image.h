// The extent of a Windows executable's own image inside its file, and where
// the file's data really ends once a signature has been appended.
//
// A signed executable carries its certificate table (the PE security data
// directory) as the last thing in the file, after any data appended behind
// the image. Everything that reads "from the end of the file" (the
// container's trailer, the ZIP end record, the container checksum) reads
// from DataEnd instead, so an installer works the same before and after it
// is signed.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/stream.h"

namespace tolmera::engine {

struct TPeImage {
  // End of the last section's raw data: where appended data begins.
  int64_t imageEnd = 0;
  // File offsets of the optional header's CheckSum field and of the security
  // data directory entry (file offset and size of the certificate table);
  // 0 when the optional header is too short to hold them.
  int64_t checksumFieldOffset = 0;
  int64_t securityDirectoryOffset = 0;
  // The certificate table as the security directory gives it; size 0 when
  // the file is not signed.
  uint32_t certificateOffset = 0;
  uint32_t certificateSize = 0;
};

// Reads the MZ and PE headers and the section table at the start of `file`.
// Empty when the file does not start with a well-formed PE image (no MZ or
// PE signature, headers or section table cut short, no sections).
std::optional<TPeImage> ReadPeImage(platform::Stream& file);

// Where the file's data ends: the start of the certificate table when the
// file is a PE image whose security directory names a table that lies behind
// the image and reaches exactly the end of the file; otherwise the file's size.
// Signing tools align the table to 8 bytes with zeros in front of it, which
// would count as data: an installer meant for signing has a length that is a
// multiple of 8 already, so nothing is inserted.
int64_t DataEnd(platform::Stream& file);

// DataEnd for a file already read by ReadPeImage (no second header read).
int64_t DataEnd(platform::Stream& file, const std::optional<TPeImage>& image);

}  // namespace tolmera::engine
