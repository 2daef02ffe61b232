/*
 * Runs one pass over the marked catalogue entries while holding the run lock and the archive. It
 * first counts the entries, then calls Attempt for each one inside a retry loop. Attempt wraps the
 * events around one action call and returns an end code. RunMarkedEntries passes any EZFException
 * to the failure event and reads back the handler's answer. The cancel flag is shared with the
 * handlers; NotifyKeepingCancel makes sure a handler cannot clear an earlier cancel request.
 */
#include "engine/extract/processing_run.h"

#include <mutex>
#include <new>

#include "engine/catalogue/dir_manager.h"
#include "engine/catalogue/name_parts.h"
#include "engine/component/run_lock.h"
#include "engine/errors/native_error.h"
#include "platform/file_metadata.h"

namespace tolmera::engine {

namespace {

// BaseDir wins over DefaultDir, and a closing backslash is added when it is missing: "C:\out"
// becomes "C:\out\", and two empty folders give "\".
std::u16string BaseFolderOf(const TZFBaseArchiver& archiver) {
  std::u16string base = !archiver.BaseDir.empty() ? archiver.BaseDir : archiver.DefaultDir;
  if (base.empty() || base.back() != u'\\') base += u'\\';
  return base;
}

// The result becomes FilesTotal before any event fires, so the handlers already see the total at
// overall ppStart.
int32_t CountMarked(const TZFDirArray& catalogue) {
  int32_t marked = 0;
  for (int32_t i = 0; i < catalogue.Count(); ++i) marked += catalogue.ItemAt(i).Selected ? 1 : 0;
  return marked;
}

// Only kStopRun ends the whole run; kSkipped and kDone both let the loop go on to the next entry.
enum class AttemptEnd { kDone, kSkipped, kStopRun };

// Runs `notify(cancel)` with the component's cancel flag: a handler may set
// it, but a cancel made before the handler ran stays.
template <class Notify>
void NotifyKeepingCancel(TZFBaseArchiver& archiver, const Notify& notify) {
  // The flag is saved before the handler runs, because the handler gets the flag itself and may
  // write false to it.
  const bool cancelled = archiver.CancelFlag;
  notify(archiver.CancelFlag);
  archiver.CancelFlag = archiver.CancelFlag || cancelled;
}

// One attempt at one entry, from confirm-process to FilesDone.
AttemptEnd Attempt(TZFBaseArchiver& archiver, TZFProcessOperation operation, const TZFEntryAction& action,
                   int32_t index, const std::u16string& name) {
  // Confirm defaults to true, so a handler that does nothing lets the entry go ahead.
  bool confirm = true;
  archiver.NotifyConfirmProcessFile(name, operation, confirm);
  if (!confirm) return AttemptEnd::kSkipped;
  if (archiver.DefaultDir.empty()) archiver.DefaultDir = platform::CurrentDirectory();
  const std::u16string base = BaseFolderOf(archiver);

  // A cancel request at ppStart returns before the action runs, so the entry is neither processed
  // nor counted.
  archiver.NotifyFileProgress(name, 0.0, operation, ppStart, archiver.CancelFlag);
  if (archiver.CancelFlag) return AttemptEnd::kStopRun;
  action(index, name, base);
  NotifyKeepingCancel(archiver,
                      [&](bool& cancel) { archiver.NotifyFileProgress(name, 100.0, operation, ppEnd, cancel); });
  // A cancel request made at ppEnd stops the run without counting this entry in FilesDone, even
  // though its action has finished.
  if (archiver.CancelFlag) return AttemptEnd::kStopRun;
  ++archiver.FilesDone;
  return AttemptEnd::kDone;
}

}  // namespace

void RunMarkedEntries(TZFBaseArchiver& archiver, TZFProcessOperation operation, const TZFEntryAction& action) {
  std::lock_guard<platform::RecursiveLock> run(RunLock());
  const TZFBaseArchiver::RunHold hold(archiver);
  archiver.FilesDone = 0;
  archiver.FilesTotal = 0;
  archiver.CancelFlag = false;
  archiver.FilesTotal = CountMarked(archiver.DirManager()->Catalogue);

  archiver.NotifyOverallProgress(0.0, operation, ppStart, archiver.CancelFlag);
  if (archiver.CancelFlag) return;

  // The catalogue is looked up afresh for every entry: handlers run in between.
  for (int32_t i = 0; archiver.DirManager() != nullptr && i < archiver.DirManager()->Catalogue.Count(); ++i) {
    // A fresh reference is taken on every pass because the loop condition re-reads DirManager,
    // which may be null once a handler has run.
    TDirItem& item = archiver.DirManager()->Catalogue.ItemAt(i);
    if (!item.Selected) continue;
    item.PendingOperation = operation;
    // "a/b.txt" becomes "a\b.txt"; events, retries and the action all see this one converted name.
    const std::u16string name = ReplaceAll(item.EntryName, u'/', u'\\');
    TZFAction answer = fxaIgnore;
    bool stop = false;
    do {
      // The answer is reset on each attempt, so a retry that succeeds leaves fxaIgnore and ends
      // the loop.
      answer = fxaIgnore;
      try {
        try {
          stop = Attempt(archiver, operation, action, i, name) == AttemptEnd::kStopRun;
        } catch (const std::bad_alloc&) {
          // This call is made inside the outer try, so an EZFException it raises still goes to the
          // failure event.
          archiver.RaiseError(native::kArchiveDamaged);  // the entry fails; the run goes on
        }
      } catch (const EZFException& error) {
        // The handler writes its choice into answer; fxaRetry repeats the attempt unless a stop
        // was already recorded.
        archiver.NotifyProcessFileFailure(name, operation, error.NativeError, error.ErrorCode, error.Message(),
                                          answer);
      }
    } while (answer == fxaRetry && !stop);
    if (stop || answer == fxaAbort || archiver.CancelFlag) break;
  }

  // The closing event is reached after a normal end or a break, but not after the early return at
  // ppStart.
  NotifyKeepingCancel(archiver, [&](bool& cancel) { archiver.NotifyOverallProgress(100.0, operation, ppEnd, cancel); });
}

}  // namespace tolmera::engine
