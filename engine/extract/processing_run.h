// The processing loop of a run over the marked (Selected) entries of the
// open archive, shared by extraction and testing. The caller has marked the
// entries; the loop takes RunLock for the whole run and holds the archive
// (TZFBaseArchiver::RunHold): a handler's Close or Open raises meanwhile.
//
// Per marked entry, in catalogue order, per attempt: confirm-process (False
// skips the entry, uncounted), DefaultDir taken when still empty, file
// progress ppStart, the entry action, file progress ppEnd, FilesDone + 1.
// An EZFException of an attempt goes to the process-file-failure event:
// fxaRetry repeats the attempt, fxaIgnore goes on, fxaAbort ends the run.
// CancelFlag ends the run after overall progress ppStart (without the
// closing event), after either file-progress event of an entry, and after an
// entry that decoding left cancelled. The two ppEnd dispatches never clear a
// cancel request. Exceptions of other classes leave the run at once, without
// the closing overall-progress event.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/component/base_archiver.h"

namespace tolmera::engine {

// What the run does with one entry: (index, name with backslashes, base
// folder ending in a backslash).
using TZFEntryAction =
    std::function<void(int32_t index, const std::u16string& name, const std::u16string& baseFolder)>;

void RunMarkedEntries(TZFBaseArchiver& archiver, TZFProcessOperation operation, const TZFEntryAction& action);

}  // namespace tolmera::engine
