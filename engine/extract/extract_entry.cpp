#include "engine/extract/extract_entry.h"

#include <exception>
#include <memory>
#include <optional>

#include "engine/catalogue/dir_manager.h"
#include "engine/extract/decode_entry.h"
#include "engine/extract/folder_creation.h"
#include "engine/extract/unsafe_name.h"
#include "engine/format/dos_date_time.h"
#include "platform/errors.h"
#include "platform/file_metadata.h"
#include "platform/file_stream.h"
#include "platform/filesystem.h"
#include "engine/errors/native_error.h"

namespace tolmera::engine {

namespace {

// What the entry's destination handling needs of its catalogue item, copied:
// event handlers may change the catalogue meanwhile.
struct EntryFacts {
  std::string comment;
  uint32_t externalAttributes = 0;
  TZFDosDateTime stamp;
  bool isDirectory = false;
};

// MS-DOS date and time packed as one unsigned value, date high, time low:
// it orders moments as they follow one another, 2044 and later included.
uint32_t PackedStamp(TZFDosDateTime stamp) { return (uint32_t{stamp.Date} << 16) | stamp.Time; }

// The file's last-write time as a packed local MS-DOS stamp; none when it
// cannot be read or lies outside what the fields hold.
std::optional<uint32_t> FileStamp(const std::u16string& path) {
  platform::LocalDateTime time;
  if (!platform::GetLastWriteTime(path, time) || time.Year < 1980 || time.Year > 2107) return std::nullopt;
  return PackedStamp(EncodeDosDateTime({time.Year, time.Month, time.Day, time.Hour, time.Minute, time.Second}));
}

// Sets the entry's time on the finished file through its open stream (no
// second opening by name); a stamp the system refuses, or an invalid one, is
// ignored.
void SetFileStamp(platform::FileStream& file, TZFDosDateTime stamp) {
  const TZFDateTime moment = DecodeDosDateTime(stamp.Date, stamp.Time);
  if (!IsValidDateTime(moment)) return;
  file.SetLastWriteTime({moment.Year, moment.Month, moment.Day, moment.Hour, moment.Minute, moment.Second});
}

// The existing-file rules: true when the entry may go to `destination`
// (which the confirm-overwrite handler may change).
// `exists` tells whether a file or a link has that name now: either is
// replaced, never written through.
bool MayWrite(TZFBaseArchiver& archiver, const std::u16string& sourceName, std::u16string& destination,
              TZFDosDateTime stamp, bool& exists) {
  exists = platform::NameHeldByFileOrLink(destination);
  if (!exists) return true;
  uint32_t existing = 0;
  platform::GetFileAttributesOf(destination, existing);
  if (!archiver.Options.ReplaceReadOnly && (existing & platform::FileAttribute::ReadOnly)) return false;
  switch (archiver.Options.OverwriteMode) {
    case omPrompt: {
      bool confirm = false;
      const std::u16string offered = destination;
      archiver.NotifyConfirmOverwrite(sourceName, destination, confirm);
      if (destination != offered) exists = platform::NameHeldByFileOrLink(destination);
      return confirm;
    }
    case omNever: return false;
    case omIfNewer: {
      const std::optional<uint32_t> file = FileStamp(destination);
      return !file || PackedStamp(stamp) > *file;
    }
    case omIfOlder: {
      const std::optional<uint32_t> file = FileStamp(destination);
      return file && PackedStamp(stamp) < *file;
    }
    default: return true;
  }
}

// Creates a file of a free name beside `destination` for its replacement:
// name + ".~tzN", the first N whose name nothing holds, not even a link.
std::unique_ptr<platform::FileStream> CreateSpareBeside(const std::u16string& destination, std::u16string& name) {
  for (unsigned n = 0;; ++n) {
    name = destination + u".~tz";
    for (const char c : std::to_string(n)) name += static_cast<char16_t>(c);
    if (auto file = platform::FileStream::CreateNew(name)) return file;
  }
}

// Puts the finished `replacement` in place of `destination`. A read-only
// file cannot be replaced on Windows: its attributes are cleared for the
// attempt and restored when it fails. False when the old file stays.
bool ReplaceFile(const std::u16string& destination, const std::u16string& replacement) {
  if (platform::RenameFile(replacement, destination)) return true;
  uint32_t old = 0;
  const bool hadAttributes = platform::GetFileAttributesOf(destination, old);
  if (hadAttributes && platform::SetFileAttributesOf(destination, 0) &&
      platform::RenameFile(replacement, destination)) {
    return true;
  }
  if (hadAttributes) platform::SetFileAttributesOf(destination, old);
  return false;
}

// Raises native 19 for `destination` when the deepest folder of `folder`
// that exists below `base` leads, through a link, junction or reparse point
// on its way, outside `base`. Missing levels are made inside that folder, so
// the entry then stays inside the destination.
void RefuseLinkOutside(TZFBaseArchiver& archiver, const std::u16string& base, const std::u16string& folder,
                       const std::u16string& destination) {
  std::u16string existing = folder;
  const size_t baseLength = base.size() - (!base.empty() && base.back() == u'\\' ? 1 : 0);
  while (!existing.empty() && existing.back() == u'\\') existing.pop_back();
  while (existing.size() > baseLength && !platform::DirectoryExists(existing)) {
    existing.erase(existing.find_last_of(u'\\') == std::u16string::npos ? 0 : existing.find_last_of(u'\\'));
  }
  if (existing.size() > baseLength && !platform::LiesWithin(existing, base)) {
    archiver.RaiseError(native::kCannotCreateFile, {destination});
  }
}

bool OnRemovableDrive(TZFBaseArchiver& archiver, const std::u16string& destination, TZFDestinationMemo& memo) {
  const std::u16string folder = destination.substr(0, destination.find_last_of(u"\\:") + 1);
  if (!memo.known || memo.folder != folder) {
    memo.removable = archiver.IsOnRemovableMedia(destination);
    memo.folder = folder;
    memo.known = true;
  }
  return memo.removable;
}

// Creates the new file for `destination`: the destination itself, or with
// `replacing` a spare file beside it (`target` tells which). When its folder
// was only taken as made (`assumedFolder` not empty) and the file cannot be
// created, the folder is made again and the file tried once more.
std::unique_ptr<platform::FileStream> CreateTarget(TZFBaseArchiver& archiver, const std::u16string& destination,
                                                   bool replacing, const std::u16string& assumedFolder,
                                                   std::u16string& target) {
  try {
    if (replacing) return CreateSpareBeside(destination, target);
    target = destination;
    return std::make_unique<platform::FileStream>(target, platform::FileMode::CreateNew);
  } catch (const EStreamError&) {
    if (assumedFolder.empty()) archiver.RaiseError(native::kCannotCreateFile, {destination});
  }
  if (!ForceDirectories(assumedFolder)) archiver.RaiseError(native::kCannotCreateFolder, {assumedFolder});
  return CreateTarget(archiver, destination, replacing, u"", target);
}

// Creates the file (or its spare when one exists), decodes into it, and
// finishes it: steps from creation to attributes.
void WriteEntryFile(TZFBaseArchiver& archiver, int32_t index, const std::u16string& destination, bool replacing,
                    uint32_t attributes, TZFDosDateTime stamp, const std::u16string& assumedFolder,
                    TZFDestinationMemo& memo, const TZFEntryExtents& extents) {
  std::u16string target;
  std::unique_ptr<platform::FileStream> file = CreateTarget(archiver, destination, replacing, assumedFolder, target);

  std::exception_ptr failure;
  try {
    DecodeEntry(archiver, index, *file, extents);
  } catch (...) {
    failure = std::current_exception();
  }
  const bool keep = !failure && !archiver.SkipFlag && !archiver.CancelFlag;
  if (keep) {
    if (archiver.Options.FlushBuffers && OnRemovableDrive(archiver, destination, memo)) file->Flush();
    SetFileStamp(*file, stamp);
  }
  file.reset();
  if (!keep) {
    platform::RemoveFile(target);
    if (failure) std::rethrow_exception(failure);
    return;
  }
  if (replacing && !ReplaceFile(destination, target)) {
    platform::RemoveFile(target);
    archiver.RaiseError(native::kCannotCreateFile, {destination});
  }
  if (archiver.Options.SetAttributes) platform::SetFileAttributesOf(destination, attributes);
}

}  // namespace

bool IsDirectoryEntry(const TDirItem& item) {
  return IsFolderItem(item);
}

void ExtractEntry(TZFBaseArchiver& archiver, int32_t index, std::u16string name, const std::u16string& baseFolder) {
  TZFDirManager* manager = archiver.DirManager();
  if (manager == nullptr) archiver.RaiseError(native::kArchiveNotOpen);
  TZFDestinationMemo memo;
  ExtractEntry(archiver, index, std::move(name), baseFolder, memo, TZFEntryExtents(*manager));
}

void ExtractEntry(TZFBaseArchiver& archiver, int32_t index, std::u16string name, const std::u16string& baseFolder,
                  TZFDestinationMemo& memo, const TZFEntryExtents& extents) {
  TZFDirManager* manager = archiver.DirManager();
  if (manager == nullptr) archiver.RaiseError(native::kArchiveNotOpen);
  if (index < 0 || index >= manager->Catalogue.Count()) archiver.RaiseError(native::kStreamIndex);
  archiver.SkipFlag = archiver.KeptFlag = false;
  EntryFacts entry;
  {
    const TDirItem& item = manager->Catalogue.ItemAt(index);
    entry = {item.EntryComment, item.CentralHeader.ExternalAttributes,
             {item.CentralHeader.DosDate, item.CentralHeader.DosTime}, IsDirectoryEntry(item)};
  }

  uint32_t attributes = entry.externalAttributes;
  const std::u16string offeredName = name;
  archiver.NotifyExtractFile(name, attributes, entry.comment);
  if (name == offeredName && IsUnsafeEntryName(name)) archiver.RaiseError(native::kCannotCreateFile, {name});

  std::u16string base = baseFolder;
  if (name.find(u':') != std::u16string::npos || name.find(u"\\\\") != std::u16string::npos) base.clear();
  const size_t cut = name.find_last_of(u"\\:");
  std::u16string assumedFolder;  // taken as made from the memo, not checked
  if (!archiver.Options.CreateDirs) {
    if (cut != std::u16string::npos) name.erase(0, cut + 1);
  } else {
    std::u16string folder = base + (cut == std::u16string::npos ? std::u16string() : name.substr(0, cut + 1));
    // A folder entry whose name does not end in a separator is that folder itself.
    if (entry.isDirectory && !name.empty() && folder.size() != base.size() + name.size()) folder = base + name + u'\\';
    if (entry.isDirectory || folder.empty() || folder != memo.madeFolder) {
      if (name == offeredName) RefuseLinkOutside(archiver, base, folder, base + name);
      if (!ForceDirectories(folder)) archiver.RaiseError(native::kCannotCreateFolder, {folder});
      memo.madeFolder = folder;
    } else {
      assumedFolder = folder;
    }
  }
  if (entry.isDirectory) return;

  std::u16string destination = base + name;
  bool exists = false;
  if (!MayWrite(archiver, name, destination, entry.stamp, exists)) {
    archiver.KeptFlag = true;
    return;
  }
  WriteEntryFile(archiver, index, destination, exists, attributes, entry.stamp, assumedFolder, memo, extents);
}

}  // namespace tolmera::engine
