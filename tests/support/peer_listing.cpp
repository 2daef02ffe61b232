#include "tests/support/peer_listing.h"

#include <sstream>

#include "tests/support/shell.h"

namespace tolmera::testing {

namespace {

// One line per entry (after its data was read through, when checked: the
// CRC-32 is compared at the end): the numbers, the extra field in hex behind an "x" (so
// that it is never empty), then the name up to the end of the line.
const char kLister[] =
    "import sys, zipfile\n"
    "z = zipfile.ZipFile(sys.argv[1])\n"
    "for i in z.infolist():\n"
    "    if sys.argv[2] == \"check\" and not i.is_dir() and not i.flag_bits & 1:\n"
    "        with z.open(i) as data:\n"
    "            while data.read(1 << 24): pass\n"
    "    fields = (int(i.filename.isascii() or i.flag_bits & 0x800 != 0), i.header_offset, i.file_size,\n"
    "              i.compress_size, i.CRC, i.compress_type, i.flag_bits, i.external_attr) + i.date_time + (\n"
    "              int(i.is_dir()), \"x\" + i.extra.hex())\n"
    "    sys.stdout.buffer.write((\" \".join(map(str, fields)) + \" \" + i.filename + \"\\n\").encode())\n";

}  // namespace

std::optional<std::vector<PeerListedEntry>> PeerListing(const std::filesystem::path& zip, bool checkData) {
  const auto out = RunShell("python3 -c " + ShellQuoted(kLister) + " " + ShellQuoted(zip.string()) +
                            (checkData ? " check" : " list"));
  if (!out) return std::nullopt;
  std::vector<PeerListedEntry> entries;
  std::istringstream lines(*out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    PeerListedEntry e;
    int text = 0, folder = 0;
    fields >> text >> e.headerOffset >> e.size >> e.packedSize >> e.crc >> e.method >> e.flags >>
        e.externalAttributes >> e.year >> e.month >> e.day >> e.hour >> e.minute >> e.second >> folder >> e.extraHex;
    fields.get();
    std::getline(fields, e.name);
    e.nameIsText = text != 0;
    e.folder = folder != 0;
    e.extraHex.erase(0, 1);
    entries.push_back(std::move(e));
  }
  return entries;
}

}  // namespace tolmera::testing
