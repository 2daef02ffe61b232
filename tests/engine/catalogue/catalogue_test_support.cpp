/*
 * Builds catalogue managers over in-memory archive bytes and turns both a loaded catalogue and a
 * test-writer spec into ExpectedEntry lists, so tests can compare what was read with what was
 * written. MakeManager picks the stream type from OpenOptions, and LoadArchive only adds the
 * LoadCatalogue call. The manager is built on the stream and host held in the same OpenArchive, so
 * the three must stay together.
 */
#include "tests/engine/catalogue/catalogue_test_support.h"

#include <cstdio>
#include <ostream>

#include "engine/catalogue/dir_item.h"
#include "platform/text.h"

namespace tolmera::engine::testing {

OpenArchive MakeManager(std::vector<uint8_t> bytes, const OpenOptions& options) {
  OpenArchive open;
  // A positive readPiece swaps in PieceStream, so each read returns at most that many bytes and
  // the loader's partial-read handling is exercised; zero gives whole reads.
  if (options.readPiece > 0) {
    open.stream = std::make_unique<PieceStream>(std::move(bytes), options.readPiece);
  } else {
    open.stream = std::make_unique<platform::MemoryStream>(std::move(bytes));
  }
  open.host = std::make_unique<TZFPlainCatalogueHost>(options.acceptDamaged, options.oemFileNames);
  // Stream and host are passed by reference; the unique_ptrs keep their targets at fixed
  // addresses, so returning `open` by value leaves those references valid.
  open.manager = std::make_unique<TZFDirManager>(*open.stream, *open.host, false);
  return open;
}

OpenArchive LoadArchive(std::vector<uint8_t> bytes, const OpenOptions& options) {
  OpenArchive open = MakeManager(std::move(bytes), options);
  open.manager->LoadCatalogue();
  return open;
}

void PrintTo(const ExpectedEntry& e, std::ostream* os) {
  *os << '"' << platform::Utf16ToUtf8(e.name) << "\" size " << e.size << " packed " << e.packedSize << " crc "
      << std::hex << e.crc << std::dec << " at " << e.headerOffset << " date " << e.dosDate << " time "
      << e.dosTime << (e.folder ? " folder" : "");
}

std::vector<ExpectedEntry> Listing(const TZFDirArray& catalogue) {
  std::vector<ExpectedEntry> out;
  // Count() is int32_t, hence the signed index.
  for (int32_t i = 0; i < catalogue.Count(); ++i) {
    const TDirItem& item = catalogue.ItemAt(i);
    out.push_back({item.EntryName, EntryUncompressedSize(item), EntryCompressedSize(item),
                   item.CentralHeader.Crc32, EntryHeaderOffset(item), item.CentralHeader.DosDate,
                   item.CentralHeader.DosTime, IsFolderItem(item)});
  }
  return out;
}

std::vector<ExpectedEntry> WrittenEntries(const test::ZipArchiveSpec& spec, const test::BuiltZip& zip) {
  std::vector<ExpectedEntry> out;
  for (size_t i = 0; i < spec.entries.size(); ++i) {
    const auto& entry = spec.entries[i];
    // Spec-side packed size: explicit storedBytes win, else a deflated entry is recompressed with
    // test::Deflate to get its size, else the data is stored as-is.
    const uint64_t packed = entry.storedBytes ? entry.storedBytes->size()
                            : entry.deflate   ? test::Deflate(entry.data).size()
                                              : entry.data.size();
    out.push_back({platform::Utf8ToUtf16(entry.name), entry.data.size(), packed,
                   entry.crc32.value_or(test::Crc32(entry.data)), zip.localHeaderPositions[i], entry.dosDate,
                   entry.dosTime, !entry.name.empty() && entry.name.back() == '/'});
  }
  return out;
}

std::vector<uint8_t> WithTrailer(std::vector<uint8_t> bytes) {
  // `bytes` is taken by value, so the caller's vector changes only if it was moved in.
  for (const uint8_t b : {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}) bytes.push_back(b);
  return bytes;
}


}  // namespace tolmera::engine::testing
