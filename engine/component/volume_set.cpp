// Volume sets: which of one file, a split set or a spanned set an existing
// archive is, the names of its volumes, and the switching between them.
//
// Detection probes the file for an end record (without the local-header
// scan) and decides:
//   no end record       removable media: spanning; otherwise: none
//   number of this disk 0                                   none
//   d > 0, volume d - 1 exists under the current naming     splitting
//   d > 0, it exists under the other naming only            splitting, naming switched
//   d > 0, neither, the file name contains ".exe"           none
//   d > 0, neither, otherwise                               spanning
// A file whose extension contains ".exe" and that has no end record is
// replaced by its sibling of the same base name with the extension ".ZIP",
// when there is one, as the last volume of a split set. A spanned set read
// without an end record (a disk other than the last) asks once for the last
// disk and probes that.
#include "engine/catalogue/dir_manager.h"
#include "engine/catalogue/end_record_search.h"
#include "engine/component/base_archiver.h"
#include "platform/byte_reader.h"
#include "platform/filesystem.h"
#include "engine/errors/native_error.h"

namespace tolmera::engine {

struct TZFBaseArchiver::ProbeResult {
  bool Found = false;
  int32_t LastVolume = 0;  // the end record's number of this disk
};

TZFBaseArchiver::ProbeResult TZFBaseArchiver::Probe() {
  const std::optional<TZFFoundEndRecord> found = SearchEndRecord(*archiveFile_);
  if (!found) return {};
  ProbeResult result{true, found->Record.ThisDisk};
  if (found->Record.ThisDisk != kZip64Marker16) return result;
  // The ZIP64 locator before the end record counts the disks.
  result.LastVolume = 0;
  if (found->Position < static_cast<int64_t>(TZFZip64Locator::kSize)) return result;
  uint8_t bytes[TZFZip64Locator::kSize];
  archiveFile_->Seek(found->Position - static_cast<int64_t>(sizeof bytes), platform::SeekOrigin::Begin);
  archiveFile_->ReadBuffer(bytes, sizeof bytes);
  platform::ByteReader reader(bytes);
  const std::optional<TZFZip64Locator> locator = ReadRecord<TZFZip64Locator>(reader);
  if (locator && locator->Signature == kZip64LocatorSignature && locator->TotalDisks > 0) {
    result.LastVolume = static_cast<int32_t>(std::min<uint32_t>(locator->TotalDisks - 1, INT32_MAX));
  }
  return result;
}

void TZFBaseArchiver::Decide(const ProbeResult& probe) {
  if (!probe.Found) {
    spanningMode_ = IsOnRemovableMedia(FileName) ? smSpanning : smNone;
    volumeStream_->SetVolumeIndex(spanningMode_ == smNone ? 0 : -1);
    return;
  }
  const int32_t last = probe.LastVolume;
  if (last == 0) {
    spanningMode_ = smNone;
    volumeStream_->SetVolumeIndex(0);
    return;
  }
  const bool advanced = SpanningOptions.AdvancedNaming;
  if (CheckVolumeExists(Naming(advanced).SplitVolumeName(last - 1, last))) {
    spanningMode_ = smSplitting;
  } else if (CheckVolumeExists(Naming(!advanced).SplitVolumeName(last - 1, last))) {
    spanningMode_ = smSplitting;
    SpanningOptions.AdvancedNaming = !advanced;
  } else {
    spanningMode_ = NameContainsExe(FileNamePart(FileName)) ? smNone : smSpanning;
  }
  if (spanningMode_ == smNone) {
    volumeStream_->SetVolumeIndex(0);
    return;
  }
  VolumeInfo.LastVolumeNumber = last;
  VolumeInfo.SetLast();
  volumeStream_->SetVolumeIndex(last);
}

void TZFBaseArchiver::SettleVolumeSet() {
  bool askedForLast = false;
  if (platform::FileExists(FileName)) {
    OpenArchiveStream(FileName, -1);
  } else {
    // Only a file on removable media (or of a set declared spanned) gets here:
    // the disk in the drive is not the one holding it.
    spanningMode_ = smSpanning;
    RequestLastVolume();
    askedForLast = true;
  }
  ProbeResult probe = Probe();
  if (!probe.Found && HasExeExtension(FileName)) {
    const std::u16string sibling = ExistingVolumeFile(ChangeExtension(FileName, u".ZIP"));
    if (!sibling.empty()) {
      lastVolumeName_ = sibling;
      OpenArchiveStream(sibling, -1);
      probe = Probe();
    }
  }
  Decide(probe);
  if (!probe.Found && spanningMode_ == smSpanning && !askedForLast) {
    RequestLastVolume();
    probe = Probe();
    Decide(probe);
    if (!probe.Found) spanningMode_ = smSpanning;  // still a disk of the set, on removable media
  }
}

void TZFBaseArchiver::RequestLastVolume() {
  std::unique_ptr<platform::Stream> last = OpenVolume(VolumeInfo.LastVolumeNumber);
  if (!last) RaiseError(native::kVolumeRequestCancelled);
  UseVolume(std::move(last), -1);
}

void TZFBaseArchiver::OpenArchiveStream(const std::u16string& name, int32_t volume) {
  UseVolume(std::make_unique<platform::FileStream>(name, openMode_), volume);
  VolumeFileName = name;
}

void TZFBaseArchiver::UseVolume(std::unique_ptr<platform::Stream> file, int32_t volume) {
  if (volumeStream_ != nullptr) return volumeStream_->Replace(std::move(file), volume);
  auto stream = std::make_unique<TZFVolumeStream>(std::move(file), volume, static_cast<TZFVolumeSource&>(*this));
  volumeStream_ = stream.get();
  archiveFile_ = std::move(stream);
}

TZFVolumeNaming TZFBaseArchiver::Naming(bool advanced) const {
  const bool hasPrefix = dirManager_ != nullptr && dirManager_->PrefixLength > 0;
  const bool selfExtracting = hasPrefix || !SFXStub.empty() || HasExeExtension(FileName);
  return TZFVolumeNaming(lastVolumeName_, advanced, selfExtracting);
}

std::u16string TZFBaseArchiver::VolumeName(int32_t volume) const {
  const int32_t last = VolumeInfo.LastVolumeNumber;
  if (spanningMode_ == smSpanning) {
    if (volume < 0 || (volume == last && !SpanningOptions.AdvancedNaming)) return lastVolumeName_;
    return Naming(SpanningOptions.AdvancedNaming).SpannedVolumeName(volume);
  }
  if (volume < 0) return lastVolumeName_;
  return Naming(SpanningOptions.AdvancedNaming).SplitVolumeName(volume, last);
}

bool TZFBaseArchiver::CheckVolumeExists(const std::u16string& name) const {
  return !name.empty() && !ExistingVolumeFile(name).empty();
}

// --- Switching ---

int32_t TZFBaseArchiver::CurrentVolume() const {
  const int32_t volume = volumeStream_ != nullptr ? volumeStream_->CurrentVolume() : 0;
  return volume < 0 ? 0 : volume;
}

void TZFBaseArchiver::SwitchVolume(int32_t volume) {
  if (volumeStream_ != nullptr && archiveFile_.get() == volumeStream_) volumeStream_->SwitchToVolume(volume);
}

std::unique_ptr<platform::Stream> TZFBaseArchiver::OpenVolume(int32_t volume) {
  const int32_t last = VolumeInfo.LastVolumeNumber;
  for (;;) {
    std::u16string name = VolumeName(volume);
    bool cancel = false;
    if (volume == 0) {
      NotifyRequestFirstVolume(name, cancel);
    } else if (volume == last) {
      NotifyRequestLastVolume(name, cancel);
    } else {
      NotifyRequestMiddleVolume(volume + 1, name, cancel);
    }
    if (cancel) RaiseError(native::kVolumeRequestCancelled);
    if (name.empty()) return nullptr;
    const std::u16string existing = ExistingVolumeFile(name);
    if (existing.empty()) continue;
    auto file = std::make_unique<platform::FileStream>(existing, openMode_);
    VolumeFileName = existing;
    if (volume == 0) {
      VolumeInfo.SetFirst();
    } else if (volume == last) {
      VolumeInfo.SetLast();
    } else {
      VolumeInfo.SetNumber(volume);
    }
    return file;
  }
}

}  // namespace tolmera::engine
