// One entry's destination handling in an extraction run: the extract-file
// event, the refused-name rule, folders, the read-only and overwrite rules,
// the new file, decoding into it, and the file's time and attributes.
//
// Per entry the order is: extract-file event; folders; existing-file rules
// (confirm-overwrite event with omPrompt); creation; decoding; then the file
// is closed and gets its last-write time (the entry's MS-DOS time read as
// local time) and its attributes (the full 32-bit value the extract-file
// event left, with Options.SetAttributes), or is deleted when the entry
// failed, was skipped at the password request or was cancelled. With
// Options.FlushBuffers the file is flushed before closing when it lies on a
// removable drive.
//
// Nothing is lost on replacement: when the destination file exists, the
// entry decodes into a spare file beside it (same folder, name + ".~tzN"),
// which replaces the old file only once it decoded completely. A failed,
// skipped or cancelled entry leaves the old file and its attributes as they
// were.
//
// Links are never written through: every file extraction creates (the
// destination, or the spare file) is created as a new file, failing on any
// name that exists, a link included; a link at the destination name counts
// as an existing file and is replaced by the finished spare file; a spare
// name held by anything is passed over for the next N.
#pragma once

#include <cstdint>
#include <string>

#include "engine/catalogue/dir_item.h"
#include "engine/component/base_archiver.h"
#include "engine/extract/entry_extents.h"

namespace tolmera::engine {

// A directory entry: attribute 0x10, or a stored name that is empty or ends
// in "/". It gets its folders and nothing else.
bool IsDirectoryEntry(const TDirItem& item);

// Extracts entry `index` of the open archive. `name` is the entry's name with
// backslashes as separators, `baseFolder` the destination folder ending in a
// backslash. Runs inside a processing run (see DecodeEntry).
//
// After the extract-file event: a name the handler left unchanged that
// IsUnsafeEntryName refuses fails with native 19 before anything is created.
// A name with a colon or two backslashes in a row (only a changed one can
// still have them) stands for a complete path: the base folder is dropped.
// Options.CreateDirs false cuts the name to its last component. Directory
// entries (attribute 0x10, or a stored name that is empty or ends in "/")
// end after their folders are made.
//
// Skipped without an error, with KeptFlag set until the next entry: an
// existing read-only file with Options.ReplaceReadOnly false; an existing
// file the overwrite mode keeps (omNever; omPrompt answered False;
// omIfNewer / omIfOlder when the entry is not newer / older than the file, by
// MS-DOS local stamps compared unsigned, date then time; a file whose time
// cannot be read counts as older than any entry).
//
// Raises EZFException: 19 (refused name; a folder on the way that exists
// and leads, through a link, junction or reparse point, outside the base
// folder, checked for a name the handler left unchanged; the destination or
// its spare file cannot be created; the finished spare file cannot replace
// the old file),
// 20 (a folder cannot be created, with that folder's path), and those of
// DecodeEntry. Other exceptions (stream errors, handlers') pass through after
// the new file is deleted.
void ExtractEntry(TZFBaseArchiver& archiver, int32_t index, std::u16string name, const std::u16string& baseFolder);

// What a run learns about its destinations and keeps across its entries,
// so that a run of files in one folder asks the system once, not per file:
// whether the folder of the last file lies on a removable drive (the flush
// rule), and the folder last made or found. A file whose folder was taken as
// made but cannot be created gets its folder made again and one more try.
struct TZFDestinationMemo {
  std::u16string folder;  // of the last flush question
  bool removable = false;
  bool known = false;
  std::u16string madeFolder;  // exists, as far as this run knows
};
// The run's form: the memo and the catalogue's extents last for the run.
void ExtractEntry(TZFBaseArchiver& archiver, int32_t index, std::u16string name, const std::u16string& baseFolder,
                  TZFDestinationMemo& memo, const TZFEntryExtents& extents);

}  // namespace tolmera::engine
