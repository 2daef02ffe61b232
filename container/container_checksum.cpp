#include "container/container_checksum.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <set>

#include "container/assembly.h"
#include "container/header_search.h"
#include "container/trailer.h"
#include "engine/crypto/crc32.h"
#include "engine/format/pe_image.h"
#include "platform/byte_reader.h"
#include "platform/file_stream.h"
#include "platform/filesystem.h"
#include "platform/side_thread.h"
#include "platform/standard_errors.h"

namespace tolmera::container {

using platform::SeekOrigin;

namespace {

// Pieces small enough to stay in the processor's cache between the read that
// copies them and the CRC that sums them: the check is bound by memory
// traffic, and a piece that leaves the cache is fetched from memory twice.
constexpr size_t kChunk = size_t{128} << 10;
constexpr int kMaximumPieces = 1001;
// Below this a helper thread costs more than it saves.
constexpr int64_t kHalvesMinimum = int64_t{32} << 20;

// Where the container splits into two halves summed at once: a chunk
// boundary near the middle, or `total` (no split) when the container is
// small, the machine has one core or a span of the second half has no name.
int64_t HalvesCut(const std::vector<ContainerSpan>& spans, int64_t total) {
  if (total < kHalvesMinimum || platform::SideThread::ProcessorCount() < 2) return total;
  const int64_t cut = total / 2 / static_cast<int64_t>(kChunk) * static_cast<int64_t>(kChunk);
  int64_t spanStart = 0;
  for (const auto& span : spans) {
    if (spanStart + span.length > cut && span.path.empty()) return total;
    spanStart += span.length;
  }
  return cut;
}

// The finished CRC-32 of container bytes [from, to), the CRC field counted as
// zeros. Without `stop` it reads through the spans' streams; with it, through
// handles of its own opened by name, and it gives up (its result unused) once
// `stop` is set. Tells `afterPiece` the bytes summed so far.
uint32_t ChecksumOfRange(const std::vector<ContainerSpan>& spans, int64_t from, int64_t to,
                         const std::atomic<bool>* stop, const std::function<void(int64_t)>& afterPiece) {
  std::vector<uint8_t> buffer(kChunk);
  uint32_t crc = 0xFFFFFFFFu;
  int64_t spanStart = 0;  // container offset of the span's first byte
  for (const auto& span : spans) {
    const int64_t begin = std::max(from, spanStart), end = std::min(to, spanStart + span.length);
    spanStart += span.length;
    if (begin >= end) continue;
    std::unique_ptr<platform::FileStream> own;
    if (stop) {
      own = std::make_unique<platform::FileStream>(span.path,
                                                   platform::FileMode::OpenRead | platform::FileMode::ShareDenyNone);
    }
    platform::Stream& stream = own ? *own : *span.stream;
    stream.Seek(span.start + (begin - (spanStart - span.length)), SeekOrigin::Begin);
    for (int64_t at = begin; at < end;) {
      if (stop && stop->load(std::memory_order_relaxed)) return 0;
      const size_t piece = static_cast<size_t>(std::min<int64_t>(end - at, kChunk));
      stream.ReadBuffer(buffer.data(), piece);
      // The CRC field counts as zeros wherever it falls in this piece.
      const int64_t fieldFrom = std::max<int64_t>(kChecksumFieldOffset, at);
      const int64_t fieldTo = std::min<int64_t>(kChecksumFieldOffset + 4, at + static_cast<int64_t>(piece));
      if (fieldFrom < fieldTo) std::fill_n(buffer.data() + (fieldFrom - at), fieldTo - fieldFrom, 0);
      crc = engine::Crc32Update(crc, buffer.data(), piece);
      at += static_cast<int64_t>(piece);
      if (afterPiece) afterPiece(at - from);
    }
  }
  return ~crc;
}

// Writes the record's fields (the CRC field last, so it stays zero until known).
void WriteAt(platform::Stream& file, int64_t position, const void* bytes, size_t count) {
  file.Seek(position, SeekOrigin::Begin);
  file.WriteBuffer(bytes, count);
}

std::array<uint8_t, 8> Le64(uint64_t value) {
  std::array<uint8_t, 8> bytes{};
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

}  // namespace

std::optional<ContainerChecksumRecord> ReadChecksumRecord(const TContainerHeader& header) {
  platform::ByteReader reader(header.bytes());
  reader.seek(kChecksumRecordOffset);
  const auto tag = reader.bytes(kChecksumTag.size());
  ContainerChecksumRecord record;
  record.coveredLength = reader.u64();
  record.crc = reader.u32();
  if (!reader.ok() || std::memcmp(tag.data(), kChecksumTag.data(), kChecksumTag.size()) != 0) return std::nullopt;
  return record;
}

uint32_t ComputeContainerChecksum(const std::vector<ContainerSpan>& spans, const ChecksumProgressFn& progress) {
  int64_t total = 0;
  for (const auto& span : spans) total += span.length;
  const int64_t cut = HalvesCut(spans, total);
  std::atomic<int64_t> helperDone = 0;
  const auto report = [&](int64_t done) {
    if (progress) progress(done + helperDone.load(std::memory_order_relaxed), total);
  };
  if (cut == total) return ChecksumOfRange(spans, 0, total, nullptr, report);

  // The second half on a helper thread, with handles of its own.
  uint32_t tailCrc = 0;
  std::exception_ptr tailFailure;
  std::atomic<bool> tailFinished = false, stop = false;
  platform::SideThread helper([&] {
    try {
      tailCrc = ChecksumOfRange(spans, cut, total, &stop, [&](int64_t done) { helperDone.store(done); });
    } catch (...) {
      tailFailure = std::current_exception();
    }
    tailFinished = true;
  });
  // Declared after the helper, so it goes first: a failure of the first half
  // stops the second before the helper is joined.
  struct StopOnLeave {
    std::atomic<bool>& stop;
    ~StopOnLeave() { stop = true; }
  } stopOnLeave{stop};

  const uint32_t headCrc = ChecksumOfRange(spans, 0, cut, nullptr, report);
  while (!tailFinished) {
    report(cut);
    platform::SleepMilliseconds(10);
  }
  // A helper that could not open or read its half (a second handle refused,
  // say) leaves that half to this thread: a real read error then comes from here.
  if (tailFailure) {
    helperDone = 0;
    tailCrc = ChecksumOfRange(spans, cut, total, nullptr, [&](int64_t done) { report(cut + done); });
  }
  report(cut);
  return engine::Crc32Combine(headCrc, tailCrc, static_cast<uint64_t>(total - cut));
}

void WriteContainerChecksum(const std::u16string& installerPath) {
  namespace FileMode = platform::FileMode;
  std::vector<std::unique_ptr<platform::FileStream>> files;
  files.push_back(std::make_unique<platform::FileStream>(installerPath, FileMode::OpenReadWrite | FileMode::ShareDenyWrite));
  platform::FileStream& installer = *files.front();
  const auto found = FindContainerHeader(installer, ContainerSearchStart(installer));
  if (!found) platform::ThrowRuntimeError("the installer carries no container");

  std::vector<ContainerSpan> spans;
  int64_t end = engine::DataEnd(installer);
  spans.push_back({&installer, found->position, end - static_cast<int64_t>(kTrailerSize) - found->position, installerPath});
  Trailer trailer = ReadTrailerAt(installer, end);
  std::set<std::u16string> seen;
  while (!trailer.IsEnd()) {
    const std::u16string part = PartFileName(installerPath, trailer.PartSuffix());
    if (!seen.insert(part).second || seen.size() > kMaximumPieces || !platform::FileExists(part)) {
      platform::ThrowRuntimeError("the installer's part files do not form a chain");
    }
    files.push_back(std::make_unique<platform::FileStream>(part, FileMode::OpenRead | FileMode::ShareDenyWrite));
    end = engine::DataEnd(*files.back());
    spans.push_back({files.back().get(), 0, end - static_cast<int64_t>(kTrailerSize), part});
    trailer = ReadTrailerAt(*files.back(), end);
  }
  int64_t covered = 0;
  for (const auto& span : spans) {
    if (span.length < 0) platform::ThrowRuntimeError("an installer piece is shorter than its trailer");
    covered += span.length;
  }
  if (covered < static_cast<int64_t>(kHeaderSize)) platform::ThrowRuntimeError("the container is shorter than its header");

  const int64_t record = found->position + static_cast<int64_t>(kChecksumRecordOffset);
  WriteAt(installer, record, kChecksumTag.data(), kChecksumTag.size());
  WriteAt(installer, record + 8, Le64(static_cast<uint64_t>(covered)).data(), 8);
  const uint32_t crc = ComputeContainerChecksum(spans);
  const uint8_t crcBytes[4] = {static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8),
                               static_cast<uint8_t>(crc >> 16), static_cast<uint8_t>(crc >> 24)};
  WriteAt(installer, record + 16, crcBytes, 4);
}

ChecksumVerdict VerifyContainerChecksum(platform::Stream& file, const std::u16string& path, int64_t headerPos,
                                        int64_t dataEnd, const ChecksumProgressFn& progress) {
  const int64_t covered = dataEnd - static_cast<int64_t>(kTrailerSize) - headerPos;
  if (covered < static_cast<int64_t>(kHeaderSize)) return ChecksumVerdict::Damaged;
  std::array<uint8_t, kHeaderSize> bytes;
  file.Seek(headerPos, SeekOrigin::Begin);
  file.ReadBuffer(bytes.data(), bytes.size());
  const auto record = ReadChecksumRecord(TContainerHeader(bytes.data()));
  if (!record) return ChecksumVerdict::Untagged;
  if (record->coveredLength != static_cast<uint64_t>(covered)) return ChecksumVerdict::Damaged;
  const uint32_t crc = ComputeContainerChecksum({{&file, headerPos, covered, path}}, progress);
  return crc == record->crc ? ChecksumVerdict::Intact : ChecksumVerdict::Damaged;
}

}  // namespace tolmera::container
