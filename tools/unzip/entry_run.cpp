/*
 * Runs an extract or test pass over the selected entries: it installs the engine's events and then
 * calls ExtractEntries or TestEntries with kEveryEntryMask, and the confirm event narrows that
 * mask down to the selection. Run keys the selection by name and sums its sizes. The progress
 * events move the bar, and at each entry's end Finished prints a line or a skip warning, while the
 * failure event prints a problem and asks what to do. failures_, settled_, skipped_ and aborted_
 * collect the outcome, which Report turns into a summary and an exit status. A signal handler sets
 * a shared flag that the progress events turn into a cancel, and the password is wiped whether the
 * pass returns or throws.
 */
#include "tools/unzip/entry_run.h"

#include <array>
#include <csignal>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/catalogue/dir_manager.h"
#include "engine/catalogue/name_parts.h"
#include "engine/crypto/secure_wipe.h"
#include "engine/extract/extract_entries.h"
#include "engine/format/zip_constants.h"
#include "platform/errors.h"
#include "platform/filesystem.h"
#include "platform/text.h"
#include "tools/unzip/archive_opening.h"
#include "tools/unzip/listing.h"
#include "tools/unzip/progress_bar.h"
#include "engine/errors/native_error.h"

namespace tolmera::unzip {

namespace {

using engine::TZFBaseArchiver;

// Written only by the signal handler and read by the progress events, Finished and Report; a
// volatile sig_atomic_t is the type a handler may write with defined behaviour.
volatile std::sig_atomic_t interrupted = 0;

void NoteInterrupt(int) { interrupted = 1; }

// Ctrl+C, and the requests to end that a session or the system sends
// (SIGTERM, SIGHUP), ask the run to stop (the engine then deletes the entry
// it was writing) instead of ending the process in the middle of a file.
class InterruptCatcher {
 public:
  InterruptCatcher() {
    // Clears a flag left over from an earlier run in the same process before the handlers go in,
    // so a past interrupt cannot cancel this run.
    interrupted = 0;
    for (size_t i = 0; i < kSignals.size(); ++i) previous_[i] = std::signal(kSignals[i], NoteInterrupt);
  }
  // Puts back whatever handlers were there before, so once the run is over the signals act as they
  // did before it.
  ~InterruptCatcher() {
    for (size_t i = 0; i < kSignals.size(); ++i) std::signal(kSignals[i], previous_[i]);
  }
  // A copy would restore the saved handlers a second time, over whatever was installed in between.
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;

 private:
#ifdef SIGHUP
  // SIGHUP does not exist on every platform, hence the two array sizes.
  static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
#else
  static constexpr std::array<int, 2> kSignals = {SIGINT, SIGTERM};
#endif
  // previous_[i] is the handler kSignals[i] had before the constructor ran, kept in the same
  // order.
  std::array<void (*)(int), kSignals.size()> previous_{};
};

// For example, 1 gives "1 entry" and 3 gives "3 entries".
std::u16string EntryCount(size_t count) {
  return platform::Utf8ToUtf16(std::to_string(count)) + (count == 1 ? u" entry" : u" entries");
}

class Run {
 public:
  Run(engine::TZipArchiver& zip, const EntrySelection& selection, const UnzipOptions& options,
      ConsolePrompts& prompts, ToolConsole& console, const std::u16string& archiveName)
      : zip_(zip),
        options_(options),
        testing_(options.command == Command::Test),
        prompts_(prompts),
        console_(console),
        archiveName_(archiveName),
        bar_(console, !options.quiet && console.IsInteractive()) {
    const auto& catalogue = zip.DirManager()->Catalogue;
    for (const int32_t index : selection.indices) {
      const auto& item = catalogue.ItemAt(index);
      const uint64_t size = engine::EntryUncompressedSize(item);
      // The key uses backslashes so that lookups by the names the events pass can find the entry.
      // If two entries share a name, the map keeps the first, but both sizes still go into
      // totalBytes_.
      entries_.emplace(engine::ReplaceAll(item.EntryName, u'/', u'\\'), Entry{index, size});
      totalBytes_ += size;
    }
  }

  ExitStatus Execute() {
    // Configure must come first because it installs the events the pass relies on. The catcher
    // only covers the pass itself, so the signals are restored before Report prints.
    Configure();
    InterruptCatcher catcher;
    try {
      if (testing_) {
        engine::TestEntries(zip_, kEveryEntryMask, engine::kSearchAllAttributes, u"");
      } else {
        engine::ExtractEntries(zip_, kEveryEntryMask, engine::kSearchAllAttributes, u"");
      }
    } catch (...) {
      // On any exception the bar is cleared and the password bytes are wiped before rethrowing, so
      // neither outlives the run.
      bar_.StepAside();
      engine::SecureWipe(zip_.PasswordStorage());
      throw;
    }
    bar_.StepAside();
    engine::SecureWipe(zip_.PasswordStorage());
    // The interrupted flag stays set after the catcher is gone, so Report can still see a stop.
    return Report();
  }

 private:
  struct Entry {
    int32_t index;
    uint64_t size;
  };

  void Configure() {
    // Only Always maps to unconditional overwrite; every other policy leaves the decision to
    // prompts_ through the engine's prompt.
    zip_.Options.OverwriteMode =
        options_.overwrite == OverwritePolicy::Always ? engine::omAlways : engine::omPrompt;
    zip_.BaseDir = options_.destination.empty() ? u"" : AbsoluteFolder(options_.destination);
    if (options_.password) {
      bool lossless = true;
      zip_.SetPassword(PasswordBytes(*options_.password, lossless));
      // lossless comes back false when PasswordBytes could not keep the password exactly; the run
      // still goes on, after the warning.
      if (!lossless) Problem(LossyPasswordWarning());
    }
    // Clears the bar before any question is printed, so prompt text does not mix with it.
    prompts_.BeforeSpeaking = [this] { bar_.StepAside(); };

    // This is the only filter on what the pass processes: an entry whose name is not a key of
    // entries_ is refused.
    zip_.OnConfirmProcessFile = [this](TZFBaseArchiver&, const std::u16string& name, engine::TZFProcessOperation,
                                       bool& confirm) { confirm = entries_.count(name) != 0; };
    zip_.OnOverallProgress = [](TZFBaseArchiver&, double, engine::TZFProcessOperation, engine::TZFProgressPhase,
                                bool& cancel) { cancel = cancel || interrupted != 0; };
    zip_.OnFileProgress = [this](TZFBaseArchiver&, const std::u16string& name, double progress,
                                 engine::TZFProcessOperation, engine::TZFProgressPhase phase, bool& cancel) {
      FileProgress(name, progress, phase);
      cancel = cancel || interrupted != 0;
    };
    zip_.OnProcessFileFailure = [this](TZFBaseArchiver&, const std::u16string& name, engine::TZFProcessOperation,
                                       int32_t nativeError, int32_t, const std::u16string& message,
                                       engine::TZFAction& action) { Failure(name, nativeError, message, action); };
  }

  void FileProgress(const std::u16string& name, double progress, engine::TZFProgressPhase phase) {
    const auto found = entries_.find(name);
    // Progress combines the bytes of finished entries with this entry's share. For example,
    // doneBytes_ 1000, size 400, progress 50 and totalBytes_ 2000 give (1000 + 200) / 2000 = 0.6.
    // A name outside the selection counts as size 0.
    const uint64_t size = found == entries_.end() ? 0 : found->second.size;
    if (phase == engine::ppStart) {
      prompts_.StartEntry();
      // Clearing at the start means SystemReason reports only an error met while this entry was
      // being processed.
      platform::ClearLastFileError();
    }
    if (phase == engine::ppEnd) return Finished(name, size);
    const double done = static_cast<double>(doneBytes_) + static_cast<double>(size) * progress / 100.0;
    bar_.Show(totalBytes_ == 0 ? 0.0 : done / static_cast<double>(totalBytes_), StoredName(name));
  }

  // ppEnd: the entry returned normally, which includes entries that an
  // answer left out and a cancelled one.
  void Finished(const std::u16string& name, uint64_t size) {
    // Counted even for skipped or cancelled entries, so the bar reaches the end of what was
    // attempted.
    doneBytes_ += size;
    // Reaching ppEnd after an earlier failure means a retry went through, so the entry no longer
    // counts as failed.
    failures_.erase(name);
    // A cancelled entry stays out of settled_, so Report counts it among those not done.
    if (interrupted != 0 || zip_.CancelFlag) return;  // cancelled: its file was deleted
    settled_.insert(name);
    const std::u16string shown = StoredName(name);
    // KeptByChoice is silent; the other two reasons count as skipped and print a warning.
    switch (prompts_.TakeSkip()) {
      case SkipReason::KeptByChoice: return;
      case SkipReason::KeptUnasked:
        ++skipped_;
        return Problem(shown + u": exists, kept (-o replaces, -n keeps without this warning)");
      case SkipReason::NoPassword:
        ++skipped_;
        return Problem(shown + u": skipped, the password is wrong or missing (see -P)");
      case SkipReason::None: break;
    }
    if (options_.quiet) return;
    bar_.StepAside();
    if (testing_) return console_.Out(u"    testing: " + shown + u"  OK\n");
    console_.Out(Verb(name) + shown + u"\n");
  }

  void Failure(const std::u16string& name, int32_t nativeError, const std::u16string& message,
               engine::TZFAction& action) {
    Problem(StoredName(name) + u": " + platform::DisplayPath(message) + SystemReason(nativeError) +
            DamageNote(name) + MethodNote(name, nativeError));
    failures_[name] = message;
    settled_.insert(name);
    // A cancelled volume request aborts without asking; any other failure goes to prompts_.
    action = nativeError == engine::native::kVolumeRequestCancelled ? engine::fxaAbort
                               : prompts_.AskFailureAction(engine::FailureQuestionText(nativeError, message),
                                                           nativeError != 61);
    // aborted_ is never reset, so Report sees an abort on any entry.
    if (action == engine::fxaAbort) aborted_ = true;
  }

  // The system's reason after a file-system failure (": Permission
  // denied"), when the platform kept one for this entry.
  std::u16string SystemReason(int32_t nativeError) const {
    using namespace engine::native;
    // Only these three errors take the platform's text; any other error adds nothing, even when
    // some text is kept.
    const bool fileSystem = nativeError == kCannotCreateFile || nativeError == kCannotCreateFolder ||
                            nativeError == kShortArchiveWrite;
    const std::u16string& reason = platform::LastFileErrorText();
    return fileSystem && !reason.empty() ? u": " + reason : u"";
  }

  ExitStatus Report() {
    // A run ends early after an interrupt, an abort, or a write given up
    // (which cancels it); the entries it did not reach are said.
    const size_t notDone = entries_.size() - std::min(entries_.size(), settled_.size());
    const std::u16string rest = notDone > 0 ? EntryCount(notDone) + u" not done" : u"";
    // An interrupt wins over every other outcome and always exits with kExitAborted.
    if (interrupted != 0) {
      Problem(u"stopped; the entry being written was deleted" + (rest.empty() ? u"" : u"; " + rest));
      return kExitAborted;
    }
    if (!failures_.empty() || skipped_ > 0) {
      // For example, "1 entry failed, 2 entries skipped, 3 entries not done from a.zip".
      std::u16string summary = failures_.empty() ? u"" : EntryCount(failures_.size()) + u" failed";
      if (skipped_ > 0) summary += (summary.empty() ? u"" : u", ") + EntryCount(skipped_) + u" skipped";
      if (!rest.empty()) summary += u", " + rest;
      Problem(summary + (testing_ ? u" in " : u" from ") + archiveName_);
    } else if (aborted_ || !rest.empty()) {
      Problem(rest.empty() ? u"aborted" : u"aborted; " + rest);
    } else if (testing_ && !options_.quiet) {
      console_.Out(u"No errors detected in compressed data of " + archiveName_ + u".\n");
    }
    // 80 only for a stop the user chose; an abort the run came to by itself
    // (a volume it cannot find) is a failure of the entries.
    if (aborted_ && prompts_.UserStopped()) return kExitAborted;
    // Failures, an abort and unfinished entries all rank above skips.
    if (!failures_.empty() || aborted_ || !rest.empty()) return kExitEntriesFailed;
    return skipped_ > 0 ? kExitSkipped : kExitOk;
  }

  // "   creating: ", "  inflating: " or " extracting: ".
  std::u16string Verb(const std::u16string& name) const {
    const auto found = entries_.find(name);
    // A name outside the selection falls back to " extracting: ".
    if (found == entries_.end()) return u" extracting: ";
    const auto& item = zip_.DirManager()->Catalogue.ItemAt(found->second.index);
    if (engine::IsFolderItem(item)) {
      return u"   creating: ";
    }
    // The three verbs are padded to the same width, so the names line up under each other.
    return item.WorkingMethod == engine::kMethodDeflated ? u"  inflating: " : u" extracting: ";
  }

  // What the catalogue found wrong with the entry, as a note after its error.
  std::u16string DamageNote(const std::u16string& name) const {
    const auto found = entries_.find(name);
    // A name outside the selection, or an entry with no damage, adds nothing.
    if (found == entries_.end()) return u"";
    switch (zip_.DirManager()->Catalogue.ItemAt(found->second.index).Damage) {
      case engine::TZFEntryDamage::Truncated: return u" (truncated)";
      case engine::TZFEntryDamage::NotFound: return u" (missing: no local header where the central directory puts it)";
      case engine::TZFEntryDamage::Mismatch: return u" (its local header and the central directory disagree)";
      case engine::TZFEntryDamage::None: break;
    }
    return u"";
  }

  // For damage reported on an entry whose method the engine cannot decode,
  // that method by name: the error text alone names damage and unsupported
  // methods in one breath.
  std::u16string MethodNote(const std::u16string& name, int32_t nativeError) const {
    const auto found = entries_.find(name);
    if (nativeError != engine::native::kEntryDamaged || found == entries_.end()) return u"";
    const auto& item = zip_.DirManager()->Catalogue.ItemAt(found->second.index);
    const uint16_t method = item.WorkingMethod;
    // Stored and deflated entries get no method note.
    if (method == engine::kMethodStored || method == engine::kMethodDeflated) return u"";
    return u" (method " + MethodName(method, item.CentralHeader.Flags) + u" is not supported)";
  }

  // The entry's name as stored ("/" between folders).
  std::u16string StoredName(const std::u16string& name) const {
    const auto found = entries_.find(name);
    // A name outside the selection is shown as the event passed it.
    return found == entries_.end() ? name : zip_.DirManager()->Catalogue.ItemAt(found->second.index).EntryName;
  }

  void Problem(const std::u16string& text) {
    // The bar steps aside first, so the problem starts on a line of its own.
    bar_.StepAside();
    console_.Problem(text);
  }

  engine::TZipArchiver& zip_;
  const UnzipOptions& options_;
  const bool testing_;
  ConsolePrompts& prompts_;
  ToolConsole& console_;
  const std::u16string archiveName_;
  ProgressBar bar_;
  std::unordered_map<std::u16string, Entry> entries_;  // the selection, by name with backslashes
  uint64_t totalBytes_ = 0;
  // Sum of the sizes of entries that reached ppEnd.
  uint64_t doneBytes_ = 0;
  std::map<std::u16string, std::u16string> failures_;  // name -> message, until a retry succeeds
  std::unordered_set<std::u16string> settled_;         // entries that ended, one way or another
  // Entries counted in Finished as kept unasked or missing a password.
  size_t skipped_ = 0;
  bool aborted_ = false;
};

}  // namespace

ExitStatus RunEntries(engine::TZipArchiver& zip, const EntrySelection& selection, const UnzipOptions& options,
                      ConsolePrompts& prompts, ToolConsole& console, const std::u16string& archiveName) {
  // The Run is a temporary, so its reference members never outlive the arguments.
  return Run(zip, selection, options, prompts, console, archiveName).Execute();
}

}  // namespace tolmera::unzip
