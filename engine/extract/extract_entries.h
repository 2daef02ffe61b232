// Unpacking the open archive: the operations the wizard and the tools call.
// The archive component cannot depend on this module, so these are free
// functions over it.
//
// A run selects the entries first (outside the lock), then takes the
// process-wide RunLock for its whole length. Events go through the
// component's Notify operations, on the calling thread: overall progress
// ppStart; per entry confirm-process, file progress ppStart, extract-file,
// confirm-overwrite, password, progress pairs while decoding, disk-full, file
// progress ppEnd, and process-file-failure for an entry that raised; overall
// progress ppEnd. Each entry's EZFException goes to the failure event and
// never out of the run; other exceptions (stream errors, handlers' own) leave
// it at once. A cancelled run returns normally.
#pragma once

#include <cstdint>
#include <string>

#include "engine/component/base_archiver.h"
#include "platform/stream.h"

namespace tolmera::engine {

// Extracts every entry that the search finds with `fileMask`,
// `searchAttributes` and `exclusionMask` (and the component's Recurse,
// StorePath, FileMasks and ExclusionMasks) into BaseDir, or into DefaultDir
// (the current folder, taken once) when BaseDir is empty. The wizard calls it
// with "*.*", 10431 and "". Raises EZFException native 13 when no archive is
// open (26 inside an update transaction); see ExtractEntry for each entry's
// handling and its refusals.
void ExtractEntries(TZFBaseArchiver& archiver, const std::u16string& fileMask, int32_t searchAttributes,
                    const std::u16string& exclusionMask);

// The same run with the operation poTest and nothing written: each file
// entry is decoded into a stream that keeps nothing (with its password
// requests, checks and failure events); no folder is made and no extract-file
// or confirm-overwrite event is raised.
void TestEntries(TZFBaseArchiver& archiver, const std::u16string& fileMask, int32_t searchAttributes,
                 const std::u16string& exclusionMask);

// Decodes entry `index` of the open archive into `output` as a run of that
// one entry (poExtract, FilesTotal 1, under RunLock, holding the archive),
// with the password and
// progress events but without file handling. Raises what DecodeEntry raises,
// and native 13 when no archive is open.
void ExtractEntryToStream(TZFBaseArchiver& archiver, int32_t index, platform::Stream& output);

}  // namespace tolmera::engine
