// What Python's zipfile reads from an archive's central directory: every
// field of every record, in the archive's order. The reference that our
// reader's listings (and our writer's records) are compared with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolmera::testing {

struct PeerListedEntry {
  std::string name;        // UTF-8, as Python decodes the name
  bool nameIsText = false; // ASCII or flagged UTF-8: no code page decides it
  uint64_t headerOffset = 0;  // of the local header in the file (a prefix counted)
  uint64_t size = 0;
  uint64_t packedSize = 0;
  uint32_t crc = 0;
  uint16_t method = 0;
  uint16_t flags = 0;
  uint32_t externalAttributes = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool folder = false;
  std::string extraHex;    // the central record's extra field, in hex

  // The MS-DOS date and time words of the record.
  uint16_t DosDate() const { return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day); }
  uint16_t DosTime() const { return static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2); }
};

// Python's listing of `zip`. With `checkData`, the data of every entry that
// is not encrypted is read through too (streamed, whatever its size) and
// CRC-32 checked; a failure makes the listing fail. Empty when Python is missing or failed.
std::optional<std::vector<PeerListedEntry>> PeerListing(const std::filesystem::path& zip, bool checkData = true);

}  // namespace tolmera::testing
