#include "engine/catalogue/local_header_scan.h"

#include <algorithm>
#include <unordered_map>

#include "engine/errors/ezf_exception.h"
#include "engine/format/extra_area.h"
#include "engine/format/zip64_block.h"
#include "engine/errors/native_error.h"

namespace tolmera::engine {

namespace {

constexpr int64_t kSignatureBytes = 4;

// Entries that wait for their data descriptor, innermost last. An entry is
// found again by its data start, which a descriptor gives as its own
// position less its compressed size.
class TPendingEntries {
 public:
  bool Empty() const { return stack_.empty(); }
  void Push(int64_t dataStart, size_t index) {
    stack_.push_back({dataStart, index});
    byDataStart_[dataStart] = index;
  }
  std::optional<size_t> Find(int64_t dataStart) const {
    const auto found = byDataStart_.find(dataStart);
    return found == byDataStart_.end() ? std::nullopt : std::optional(found->second);
  }
  // Forgets the entries from `index` on.
  void DropFrom(size_t index) {
    while (!stack_.empty() && stack_.back().index >= index) {
      byDataStart_.erase(stack_.back().dataStart);
      stack_.pop_back();
    }
  }

 private:
  struct Waiting {
    int64_t dataStart;
    size_t index;
  };
  std::vector<Waiting> stack_;
  std::unordered_map<int64_t, size_t> byDataStart_;
};

// One reading of the bytes at a signature as a descriptor.
struct TDescriptorCandidate {
  int64_t DataStart;  // where the data of its entry would start
  TZFDescriptorValues Values;
  int64_t End;        // where the scan goes on
  bool Wide;          // 64-bit sizes
};

uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}
uint64_t U64(std::span<const uint8_t> b, size_t at) { return U32(b, at) | uint64_t{U32(b, at + 4)} << 32; }

// Reads a descriptor's CRC-32 and sizes at `at` (after its signature, if any).
std::optional<TDescriptorCandidate> ReadCandidate(TZFStreamWindow& window, int64_t recordStart, int64_t fieldsAt,
                                                  bool wide, int64_t end) {
  if (fieldsAt < 0) return std::nullopt;
  const auto b = window.At(fieldsAt, wide ? 20 : 12);
  if (b.empty()) return std::nullopt;
  TZFDescriptorValues values{U32(b, 0), wide ? U64(b, 4) : U32(b, 4), wide ? U64(b, 12) : U32(b, 8)};
  if (values.CompressedSize > static_cast<uint64_t>(recordStart)) return std::nullopt;
  return TDescriptorCandidate{recordStart - static_cast<int64_t>(values.CompressedSize), values, end, wide};
}

// The readings of a signature at `at` as a descriptor: a signed one starting
// there, or an unsigned one ending there.
std::vector<TDescriptorCandidate> DescriptorCandidates(TZFStreamWindow& window, const TZFStreamWindow::Hit& hit) {
  const int64_t at = hit.Position;
  std::vector<TDescriptorCandidate> out;
  auto take = [&](std::optional<TDescriptorCandidate> c) {
    if (c) out.push_back(*c);
  };
  if (hit.Signature == kDataDescriptorSignature) {
    take(ReadCandidate(window, at, at + kSignatureBytes, false, at + 16));
    take(ReadCandidate(window, at, at + kSignatureBytes, true, at + 24));
  } else {
    take(ReadCandidate(window, at - 12, at - 12, false, at));
    take(ReadCandidate(window, at - 20, at - 20, true, at));
  }
  return out;
}

// A record (or the end of the stream) follows `end`.
bool RecordFollows(TZFStreamWindow& window, int64_t end) {
  if (end == window.Size()) return true;
  const auto b = window.At(end, 2);
  return b.size() == 2 && b[0] == 'P' && b[1] == 'K';
}

// Closes the outermost waiting entry that the signature at `hit` ends, if
// any: the entry takes the descriptor's values and the entries found inside
// its data are dropped. Returns where the scan goes on.
std::optional<int64_t> CloseWaitingEntry(TZFStreamWindow& window, const TZFStreamWindow::Hit& hit,
                                         std::vector<TZFScannedEntry>& entries, TPendingEntries& pending) {
  std::optional<size_t> closing;
  std::vector<TDescriptorCandidate> fitting;
  for (const auto& candidate : DescriptorCandidates(window, hit)) {
    const auto index = pending.Find(candidate.DataStart);
    if (!index || (closing && *closing < *index)) continue;
    if (!closing || *index < *closing) fitting.clear();
    closing = index;
    fitting.push_back(candidate);
  }
  if (!closing) return std::nullopt;
  TZFScannedEntry& entry = entries[*closing];
  const TDescriptorCandidate* chosen = &fitting.front();
  if (fitting.size() > 1) {
    // Both widths fit: the one a record follows, else the entry's own use of ZIP64.
    const bool narrowFollowed = RecordFollows(window, fitting[0].End);
    const bool wideFollowed = RecordFollows(window, fitting[1].End);
    const bool wide = narrowFollowed != wideFollowed ? wideFollowed : entry.UsesZip64;
    chosen = &fitting[wide ? 1 : 0];
  }
  entry.Descriptor = chosen->Values;
  entry.Truncated = false;
  pending.DropFrom(*closing);
  entries.resize(*closing + 1);
  return chosen->End;
}

// Reads the local header at `at` into a new entry when the scan accepts it.
// Returns where the scan goes on.
int64_t ReadLocalEntry(TZFStreamWindow& window, int64_t at, std::vector<TZFScannedEntry>& entries,
                       TPendingEntries& pending) {
  const int64_t next = at + kSignatureBytes;
  platform::ByteReader reader(window.At(at, TZFLocalFileHeader::kSize));
  const auto local = ReadRecord<TZFLocalFileHeader>(reader);
  if (!local || local->ExtraLength > kScanMaximumExtraLength) return next;

  TZFScannedEntry entry;
  const int64_t nameAt = at + static_cast<int64_t>(TZFLocalFileHeader::kSize);
  const int64_t extraAt = nameAt + local->NameLength;
  const auto name = window.At(nameAt, local->NameLength);
  if (name.size() == local->NameLength) {
    entry.NameBytes.assign(name.begin(), name.end());
    const auto available = std::max<int64_t>(0, std::min<int64_t>(local->ExtraLength, window.Size() - extraAt));
    const auto extra = window.At(extraAt, static_cast<size_t>(available));
    entry.ExtraArea.assign(extra.begin(), extra.end());
  }

  TZFZip64Values zip64;
  const auto blocks = ParseExtraArea(entry.ExtraArea);
  if (const auto* block = FindExtraBlock(blocks, kZip64ExtraId)) {
    ReadZip64Block(block->Data, Zip64MarkersOf(*local), zip64);
  }
  const uint64_t compressed =
      local->CompressedSize == kZip64Marker32 ? zip64.CompressedSize : local->CompressedSize;
  const int64_t dataStart = extraAt + local->ExtraLength;
  const bool dataInside =
      dataStart <= window.Size() && compressed <= static_cast<uint64_t>(window.Size() - dataStart);

  entry.Header = TZFCentralDirHeader{
      .VersionMadeBy = local->VersionNeeded,
      .VersionNeeded = local->VersionNeeded,
      .Flags = local->Flags,
      .Method = local->Method,
      .DosTime = local->DosTime,
      .DosDate = local->DosDate,
      .Crc32 = local->Crc32,
      .CompressedSize = local->CompressedSize,
      .UncompressedSize = local->UncompressedSize,
      .NameLength = local->NameLength,
      .ExtraLength = local->ExtraLength,
  };
  entry.Position = at;
  entry.UsesZip64 = zip64.HasZip64Block || local->CompressedSize == kZip64Marker32 ||
                    local->UncompressedSize == kZip64Marker32;
  const bool streamed = (local->Flags & kFlagDataDescriptor) != 0;
  // A streamed entry is cut short until its descriptor turns up.
  entry.Truncated = streamed || !dataInside;
  const bool inWaitingData = !pending.Empty();
  entries.push_back(std::move(entry));

  if (streamed) {
    pending.Push(dataStart, entries.size() - 1);
    return std::min(dataStart, window.Size());
  }
  return !inWaitingData && dataInside ? dataStart + static_cast<int64_t>(compressed) : next;
}

}  // namespace

TZFScanResult ScanLocalHeaders(TZFStreamWindow& window, int64_t start) {
  TZFScanResult result{{}, start};
  std::vector<TZFScannedEntry>& entries = result.Entries;
  TPendingEntries pending;
  for (int64_t from = start;;) {
    const auto hit = pending.Empty()
                         ? window.FindSignature(from, {kLocalFileHeaderSignature})
                         : window.FindSignature(from, {kLocalFileHeaderSignature, kDataDescriptorSignature,
                                                       kCentralDirHeaderSignature, kEndRecordSignature,
                                                       kZip64EndRecordSignature});
    if (!hit) break;
    from = hit->Position + kSignatureBytes;
    if (!pending.Empty()) {
      const auto after = CloseWaitingEntry(window, *hit, entries, pending);
      if (after) result.End = std::max(result.End, *after);
      if (after && hit->Signature == kDataDescriptorSignature) {
        from = *after;
        continue;
      }
    }
    if (hit->Signature != kLocalFileHeaderSignature) continue;
    // A local header needs its 30 bytes; nothing after this one has them either.
    if (window.Size() - hit->Position < static_cast<int64_t>(TZFLocalFileHeader::kSize)) break;
    const size_t before = entries.size();
    from = ReadLocalEntry(window, hit->Position, entries, pending);
    if (entries.size() > before) result.End = from;
  }
  if (entries.empty()) RaiseZFError(native::kNoLocalHeader);
  return result;
}

}  // namespace tolmera::engine
