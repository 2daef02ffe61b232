// Extracting (-d, -o, -n) or testing (-t) the selected entries of an open
// archive, with a line per entry, a progress bar on a terminal and a report
// of every entry that failed or was skipped.
//
// The run goes through the engine's ExtractEntries / TestEntries with the
// mask "*.*"; the confirm-process event passes only the selected entries.
// Each failed entry gets one line on standard error ("tolmera-unzip: NAME:
// the engine's message") from the failure event; the failure question is
// then asked on a terminal (retry, ignore, abort) and answered "ignore"
// elsewhere. A Ctrl+C during the run cancels it between chunks: the entry
// being written is deleted, no later entry is started.
#pragma once

#include <string>

#include "engine/component/zip_archiver.h"
#include "tools/unzip/console_prompts.h"
#include "tools/unzip/entry_selection.h"
#include "tools/unzip/exit_status.h"
#include "tools/unzip/tool_console.h"
#include "tools/unzip/unzip_options.h"

namespace tolmera::unzip {

// Runs options.command (Extract or Test) over `selection` of the open `zip`,
// whose Prompts are `prompts`. `archiveName` is the archive as the user
// knows it. Returns the run's exit status: kExitOk, kExitSkipped,
// kExitEntriesFailed or kExitAborted.
ExitStatus RunEntries(engine::TZipArchiver& zip, const EntrySelection& selection, const UnzipOptions& options,
                      ConsolePrompts& prompts, ToolConsole& console, const std::u16string& archiveName);

}  // namespace tolmera::unzip
