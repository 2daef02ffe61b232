/*
 * Opens the archive with the engine as one volume that must not be damaged, and walks its
 * catalogue once. Every entry is counted and checked for a garbled name and an unpackable method.
 * The first non-folder entry's name and size are kept, then dropped when more files follow.
 */
#include "tools/pack/zip_contents.h"

#include <algorithm>

#include "engine/catalogue/dir_manager.h"
#include "engine/component/zip_archiver.h"
#include "engine/format/entry_name.h"
#include "engine/format/zip_constants.h"
#include "platform/file_stream.h"

namespace tolmera::pack {

namespace {

constexpr uint16_t kReadShared = platform::FileMode::OpenRead | platform::FileMode::ShareDenyNone;

bool HasUnicodeNameBlock(const engine::TDirItem& item) {
  return std::any_of(item.ExtraBlocks.begin(), item.ExtraBlocks.end(), [](const engine::TZFExtraBlock& block) {
    return block.HeaderID == engine::kUnicodeNameExtraId || block.HeaderID == engine::kUnicodePathExtraId;
  });
}

bool IsAscii(const std::u16string& text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

}  // namespace

std::optional<ZipContents> InspectZip(const std::u16string& path) {
  engine::TZipArchiver zip{u"ZipArchiver1"};
  zip.FileName = path;
  zip.TreatAsSingleVolume = true;
  zip.AcceptDamagedArchives = false;
  try {
    // Only the engine's EZFException means "not a ZIP"; any other exception, such as a read error,
    // leaves this function.
    zip.Open(kReadShared);
  } catch (const engine::EZFException&) {
    return std::nullopt;
  }
  const engine::TZFDirArray& catalogue = zip.DirManager()->Catalogue;
  ZipContents contents;
  uint64_t files = 0;
  for (int32_t i = 0; i < catalogue.Count(); ++i) {
    const engine::TDirItem& item = catalogue.ItemAt(i);
    ++contents.entryCount;
    // All four must hold: no UTF-8 flag, a non-ASCII name, no Unicode name block, and a host other
    // than Unix.
    if ((item.CentralHeader.Flags & engine::kFlagUtf8Name) == 0 && !IsAscii(item.EntryName) &&
        !HasUnicodeNameBlock(item) &&
        !engine::IsUnixHost(item.CentralHeader.VersionMadeBy)) {
      contents.unflaggedNames.push_back(item.EntryName);
    }
    // An entry counts as a folder when the engine says so or its name ends in '/'. Folders are
    // never reported as undecodable and never become the one file.
    const bool folder = engine::IsFolderItem(item) || item.EntryName.ends_with(u'/');
    if (!folder && item.WorkingMethod != engine::kMethodStored && item.WorkingMethod != engine::kMethodDeflated) {
      contents.undecodable.emplace_back(item.EntryName, item.WorkingMethod);
    }
    // The pre-increment is true only for the first file.
    if (!folder && ++files == 1) {
      contents.oneFileName = item.EntryName;
      contents.oneFileSize = engine::EntryUncompressedSize(item);
    }
  }
  zip.Close();
  // With zero files or two or more, the name is dropped; oneFileSize then keeps the first file's
  // size or 0.
  if (files != 1) contents.oneFileName.reset();
  return contents;
}

}  // namespace tolmera::pack
