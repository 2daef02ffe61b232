/*
 * Builds ZIP archives in memory for tests from a ZipArchiveSpec. BuildZip first works out each
 * entry's EntryFacts with FactsOf. It then writes every local header, name, extra area, payload
 * and optional data descriptor in entry order, noting where each local header starts. A second
 * pass writes the central headers from the same facts and positions, so an entry's two headers
 * agree unless the spec's extras or overrides make them differ. An optional ZIP64 end record and
 * locator come next, then the classic end record, the comment and the trailer; the free functions
 * at the end help fill specs or alter finished bytes.
 */
#include "tests/support/zip_writer.h"

#include <zlib.h>

#include <stdexcept>

#include "engine/crypto/pkzip_cipher.h"
#include "engine/format/extra_area.h"
#include "engine/format/zip_constants.h"
#include "engine/format/zip64_block.h"

namespace tolmera::test {

using namespace tolmera::engine;

namespace {

// Copies raw bytes onto the end of out; the string_view overload below does the same for names and
// comments, character by character with no encoding step.
void Append(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

void Append(std::vector<uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

// The values an entry's headers describe.
struct EntryFacts {
  std::vector<uint8_t> payload;  // the bytes after the local header
  uint32_t crc32;
  uint16_t method;
  uint16_t flags;
  // Length of the payload, which differs from data's length whenever storedBytes or deflate is
  // used.
  uint64_t compressedSize;
  // Always data's length, even when storedBytes replaces what is written.
  uint64_t uncompressedSize;
};

// storedBytes wins over deflate for the payload, and the CRC is still taken from data (the plain
// content) unless the crc32 override is set. A descriptor adds the data-descriptor flag to
// whatever flags the spec gives. Example: data "hello" with deflate set gives method 8,
// compressedSize equal to the deflated length and uncompressedSize 5.
EntryFacts FactsOf(const ZipEntrySpec& entry) {
  EntryFacts facts;
  facts.payload = entry.storedBytes ? *entry.storedBytes
                  : entry.deflate   ? Deflate(entry.data)
                                    : entry.data;
  facts.crc32 = entry.crc32.value_or(Crc32(entry.data));
  facts.method = entry.method.value_or(entry.deflate ? kMethodDeflated : kMethodStored);
  facts.flags = entry.flags | (entry.descriptor ? kFlagDataDescriptor : 0);
  facts.compressedSize = facts.payload.size();
  facts.uncompressedSize = entry.data.size();
  return facts;
}

void AppendLocalEntry(std::vector<uint8_t>& out, const ZipEntrySpec& entry, const EntryFacts& facts) {
  // With kMarked the 32-bit size fields get the ZIP64 marker instead of values.
  const bool marked = entry.zip64 == Zip64Use::kMarked;
  // A streaming writer knows neither CRC nor sizes when it writes the header.
  const bool streamed = entry.descriptor.has_value();
  // With a descriptor the sizes given to the ZIP64 block and the header are 0; the real values
  // follow the data in the descriptor.
  const uint64_t compressed = streamed ? 0 : facts.compressedSize;
  const uint64_t uncompressed = streamed ? 0 : facts.uncompressedSize;

  std::vector<uint8_t> extra;
  // Any ZIP64 use puts a block with just the two sizes first (no offset or disk number in a local
  // header), and the spec's verbatim local extra follows it.
  if (entry.zip64 != Zip64Use::kNone) {
    AppendExtraBlock(extra, kZip64ExtraId,
                     Zip64BlockData(uncompressed, compressed, std::nullopt, std::nullopt));
  }
  Append(extra, entry.localExtra);

  // The CRC is 0 when streamed, while the version and time fields come straight from the spec,
  // whatever the entry actually uses.
  const TZFLocalFileHeader header{
      .VersionNeeded = entry.versionNeeded,
      .Flags = facts.flags,
      .Method = facts.method,
      .DosTime = entry.dosTime,
      .DosDate = entry.dosDate,
      .Crc32 = streamed ? 0 : facts.crc32,
      .CompressedSize = marked ? kZip64Marker32 : static_cast<uint32_t>(compressed),
      .UncompressedSize = marked ? kZip64Marker32 : static_cast<uint32_t>(uncompressed),
      .NameLength = static_cast<uint16_t>(entry.name.size()),
      .ExtraLength = static_cast<uint16_t>(extra.size()),
  };
  // On disk: fixed header, name, extra area, payload, then the descriptor if one is asked for.
  AppendRecord(out, header);
  Append(out, entry.name);
  Append(out, extra);
  Append(out, facts.payload);
  if (entry.descriptor) {
    // The descriptor carries the real CRC and sizes, in whichever form the spec picks.
    AppendDataDescriptor(out, *entry.descriptor, facts.crc32, facts.compressedSize,
                         facts.uncompressedSize);
  }
}

// headerOffset arrives already relative to the archive start BuildZip chose. Unlike the local
// header, this one always holds the real CRC and sizes, with or without a descriptor.
void AppendCentralEntry(std::vector<uint8_t>& out, const ZipEntrySpec& entry,
                        const EntryFacts& facts, uint64_t headerOffset) {
  const bool marked = entry.zip64 == Zip64Use::kMarked;
  std::vector<uint8_t> extra;
  if (entry.zip64 != Zip64Use::kNone) {
    // The central ZIP64 block adds the local header's offset after the two sizes.
    AppendExtraBlock(extra, kZip64ExtraId,
                     Zip64BlockData(facts.uncompressedSize, facts.compressedSize, headerOffset,
                                    std::nullopt));
  }
  Append(extra, entry.centralExtra);

  // kMarked puts the marker in all three 32-bit fields, both sizes and the offset; kBlockOnly
  // keeps the values cut to 32 bits beside the block.
  const TZFCentralDirHeader header{
      .VersionMadeBy = entry.versionMadeBy,
      .VersionNeeded = entry.versionNeeded,
      .Flags = facts.flags,
      .Method = facts.method,
      .DosTime = entry.dosTime,
      .DosDate = entry.dosDate,
      .Crc32 = facts.crc32,
      .CompressedSize = marked ? kZip64Marker32 : static_cast<uint32_t>(facts.compressedSize),
      .UncompressedSize = marked ? kZip64Marker32 : static_cast<uint32_t>(facts.uncompressedSize),
      .NameLength = static_cast<uint16_t>(entry.name.size()),
      .ExtraLength = static_cast<uint16_t>(extra.size()),
      .CommentLength = static_cast<uint16_t>(entry.comment.size()),
      .ExternalAttributes = entry.externalAttributes,
      .HeaderOffset = marked ? kZip64Marker32 : static_cast<uint32_t>(headerOffset),
  };
  AppendRecord(out, header);
  Append(out, entry.name);
  Append(out, extra);
  Append(out, entry.comment);
}

}  // namespace

// The prefix is copied first, so every position returned in BuiltZip counts from the file start,
// prefix included.
BuiltZip BuildZip(const ZipArchiveSpec& spec) {
  BuiltZip zip;
  auto& out = zip.bytes;
  out = spec.prefix;
  // Stored offsets are file positions less this.
  const uint64_t base = spec.offsetsIncludePrefix ? 0 : spec.prefix.size();

  // Facts are kept so the central pass reuses each entry's payload size and CRC without deflating
  // again.
  std::vector<EntryFacts> facts;
  for (const auto& entry : spec.entries) {
    facts.push_back(FactsOf(entry));
    zip.localHeaderPositions.push_back(out.size());
    AppendLocalEntry(out, entry, facts.back());
  }

  zip.centralDirectoryPosition = out.size();
  for (size_t i = 0; i < spec.entries.size(); ++i) {
    // Example: with a 100-byte prefix and offsetsIncludePrefix false, base is 100, so a first
    // local header at file position 100 is stored as offset 0.
    AppendCentralEntry(out, spec.entries[i], facts[i], zip.localHeaderPositions[i] - base);
  }
  // Spans all central headers and nothing else, measured before any end record is written.
  const uint64_t directorySize = out.size() - zip.centralDirectoryPosition;
  const uint64_t directoryOffset = zip.centralDirectoryPosition - base;
  const uint64_t count = spec.entries.size();

  if (spec.zip64EndRecord) {
    // Where the ZIP64 end record begins, relative like the other stored offsets; the locator
    // points here.
    const uint64_t recordOffset = out.size() - base;
    // RemainingSize leaves out the record's 4-byte signature and 8-byte size field, hence minus
    // 12.
    AppendRecord(out, TZFZip64EndRecord{.RemainingSize = TZFZip64EndRecord::kSize - 12,
                                        .VersionMadeBy = 45,
                                        .VersionNeeded = 45,
                                        .EntriesOnDisk = count,
                                        .TotalEntries = count,
                                        .DirectorySize = directorySize,
                                        .DirectoryOffset = directoryOffset});
    AppendRecord(out, TZFZip64Locator{.EndRecordOffset = recordOffset, .TotalDisks = 1});
  }

  zip.endRecordPosition = out.size();
  const bool z64 = spec.zip64EndRecord;
  // With a ZIP64 end record the classic record holds only markers, so a reader must follow the
  // locator for the real counts, size and offset.
  const auto count16 = z64 ? kZip64Marker16 : static_cast<uint16_t>(count);
  // The length goes through int so a negative delta works: a 5-byte comment with delta 2 stores 7,
  // claiming two bytes more than the comment has.
  AppendRecord(out, TZFEndRecord{
                        .EntriesOnDisk = count16,
                        .TotalEntries = count16,
                        .DirectorySize = z64 ? kZip64Marker32 : static_cast<uint32_t>(directorySize),
                        .DirectoryOffset = z64 ? kZip64Marker32 : static_cast<uint32_t>(directoryOffset),
                        .CommentLength = static_cast<uint16_t>(static_cast<int>(spec.comment.size()) +
                                                               spec.commentLengthDelta),
                    });
  Append(out, spec.comment);
  // The trailer is counted by no length field.
  Append(out, spec.trailer);
  return zip;
}

// One-shot compression: deflateBound sizes the buffer for the whole input so Z_FINISH can end the
// stream in one call, and any other outcome throws. Negative window bits select raw deflate with
// no zlib header or check value.
std::vector<uint8_t> Deflate(std::span<const uint8_t> data) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())));
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  // The stream is released before the result is checked, so the throw below does not leak it.
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  // Shrinks from the bound to the bytes actually produced.
  out.resize(stream.total_out);
  return out;
}

uint32_t Crc32(std::span<const uint8_t> data) {
  return static_cast<uint32_t>(crc32_z(0, data.data(), data.size()));
}

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The 12-byte encryption header and the plain data are encrypted together with keys made from the
// password and stored as the payload, so the compressed size is data's length plus 12. data stays
// the plain content, so CRC and uncompressed size describe the decrypted bytes.
ZipEntrySpec TraditionalStoredEntry(std::string name, std::vector<uint8_t> data, std::string_view password) {
  // Ten filler bytes, then the CRC's two high bytes (the last one is the check byte).
  const uint32_t crc = Crc32(data);
  std::vector<uint8_t> sealed = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, static_cast<uint8_t>(crc >> 16),
                                 static_cast<uint8_t>(crc >> 24)};
  sealed.insert(sealed.end(), data.begin(), data.end());
  // Fresh keys per call; header and data then run through the cipher as one continuous stream.
  engine::TZFPkzipKeys keys;
  engine::PkzipInitKeys(password, keys);
  engine::PkzipEncryptBuffer(sealed.data(), sealed.size(), keys);
  return {.name = std::move(name), .data = std::move(data), .storedBytes = std::move(sealed),
          .flags = engine::kFlagEncrypted};
}

// Takes the bytes by value, so the caller's fixture stays untouched while mess edits the copy in
// place.
std::vector<uint8_t> MessWith(std::vector<uint8_t> bytes,
                              const std::function<void(std::vector<uint8_t>&)>& mess) {
  mess(bytes);
  return bytes;
}

}  // namespace tolmera::test
