/*
 * Checks the container by the checksum it records, through VerifyContainerChecksum. A container
 * without that tag is opened as a single-volume ZIP archive instead, and each catalogue entry is
 * checked against the trailer's start. Any exception from either path yields false.
 */
#include "wizard/installer_check.h"

#include "container/container_checksum.h"
#include "container/container_format.h"
#include "engine/catalogue/dir_manager.h"
#include "engine/component/zip_archiver.h"
#include "platform/file_stream.h"

namespace tolmera::wizard {

namespace {

// The fixed part of a ZIP local file header. The entry's name and extra field follow it, with the
// lengths that the central header gives.
constexpr uint64_t kLocalHeaderSize = 30;

// Every entry the catalogue holds ends before the trailer at `archiveEnd`.
bool EveryEntryInsideTheFile(const std::u16string& path, int64_t archiveEnd) {
  engine::TZipArchiver archiver(u"ZipArchiver1");
  archiver.TreatAsSingleVolume = true;
  archiver.FileName = path;
  archiver.Open(platform::FileMode::OpenRead | platform::FileMode::ShareDenyNone);
  const auto& catalogue = archiver.DirManager()->Catalogue;
  // An empty catalogue counts as not whole.
  bool inside = catalogue.Count() > 0;
  for (int32_t i = 0; i < catalogue.Count() && inside; ++i) {
    const engine::TDirItem& item = catalogue.ItemAt(i);
    const uint64_t end = engine::EntryHeaderOffset(item) + kLocalHeaderSize + item.CentralHeader.NameLength +
                         item.CentralHeader.ExtraLength + engine::EntryCompressedSize(item);
    inside = end <= static_cast<uint64_t>(archiveEnd);
  }
  archiver.Close();
  return inside;
}

}  // namespace

bool ContainerIsWhole(platform::Stream& file, const std::u16string& path, int64_t headerPos, int64_t dataEnd,
                      const CheckProgressFn& progress) {
  try {
    int lastPercent = -1;
    const auto verdict = container::VerifyContainerChecksum(file, path, headerPos, dataEnd, [&](int64_t done, int64_t total) {
      // Bytes become whole percents, reported only when they change: 1000 of 4000 gives 25, and a
      // total of 0 reports 100.
      const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
      if (percent != lastPercent && progress) progress(percent);
      lastPercent = percent;
    });
    if (verdict != container::ChecksumVerdict::Untagged) return verdict == container::ChecksumVerdict::Intact;
    // The trailer starts kTrailerSize bytes before dataEnd, so every entry must end there.
    return EveryEntryInsideTheFile(path, dataEnd - static_cast<int64_t>(container::kTrailerSize));
  } catch (...) {
    return false;
  }
}

}  // namespace tolmera::wizard
