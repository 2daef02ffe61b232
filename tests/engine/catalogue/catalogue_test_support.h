// Shared by the catalogue's tests: opening bytes as an archive through the
// catalogue manager, a stream that hands out its bytes in small pieces, the
// one verifier that both catalogue paths must pass, and the helpers that run
// other tools (Info-ZIP zip, 7-Zip, Python's zipfile) where they exist.
#pragma once

#include "tests/support/shell.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/catalogue/dir_manager.h"
#include "platform/stream.h"
#include "tests/support/zip_writer.h"

namespace tolmera::engine::testing {

// A memory stream whose reads return at most `piece` bytes, as a pipe or a
// slow medium might.
class PieceStream : public platform::MemoryStream {
 public:
  PieceStream(std::vector<uint8_t> bytes, size_t piece) : MemoryStream(std::move(bytes)), piece_(piece) {}
  size_t Read(void* buffer, size_t count) override { return MemoryStream::Read(buffer, std::min(count, piece_)); }

 private:
  size_t piece_;
};

// A manager with its stream and host, loaded or not.
struct OpenArchive {
  std::unique_ptr<platform::Stream> stream;
  std::unique_ptr<TZFPlainCatalogueHost> host;
  std::unique_ptr<TZFDirManager> manager;

  TZFDirArray& catalogue() { return manager->Catalogue; }
};

struct OpenOptions {
  bool acceptDamaged = true;
  bool oemFileNames = true;
  size_t readPiece = 0;  // 0: whole reads; else each read returns at most this many bytes
};

// A manager on `bytes`, not yet loaded.
OpenArchive MakeManager(std::vector<uint8_t> bytes, const OpenOptions& options = {});
// A manager on `bytes` after LoadCatalogue.
OpenArchive LoadArchive(std::vector<uint8_t> bytes, const OpenOptions& options = {});

// What one entry of a catalogue must hold. Offsets are absolute.
struct ExpectedEntry {
  std::u16string name;
  uint64_t size = 0;
  uint64_t packedSize = 0;
  uint32_t crc = 0;
  uint64_t headerOffset = 0;
  uint16_t dosDate = 0;
  uint16_t dosTime = 0;
  bool folder = false;
  bool operator==(const ExpectedEntry&) const = default;
};
void PrintTo(const ExpectedEntry& entry, std::ostream* os);

// The catalogue's entries in the terms above.
std::vector<ExpectedEntry> Listing(const TZFDirArray& catalogue);
// What the test writer put into `zip` from `spec` (names as UTF-8 bytes).
std::vector<ExpectedEntry> WrittenEntries(const test::ZipArchiveSpec& spec, const test::BuiltZip& zip);

// The installer's 6-byte trailer after the end record, which makes the end
// record unusable so that the catalogue comes from the local-header scan.
std::vector<uint8_t> WithTrailer(std::vector<uint8_t> bytes);

// Shell tools. HaveTool is false on Windows, where the tests that need them skip.
using tolmera::testing::HaveTool;
using tolmera::testing::RunShell;

}  // namespace tolmera::engine::testing
