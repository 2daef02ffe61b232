#include "tools/unzip/entry_run.h"

#include <csignal>
#include <map>
#include <unordered_map>

#include "engine/catalogue/dir_manager.h"
#include "engine/catalogue/name_parts.h"
#include "engine/extract/extract_entries.h"
#include "engine/format/zip_constants.h"
#include "platform/filesystem.h"
#include "platform/text.h"
#include "tools/unzip/archive_opening.h"
#include "tools/unzip/progress_bar.h"
#include "engine/errors/native_error.h"

namespace tolmera::unzip {

namespace {

using engine::TZFBaseArchiver;

volatile std::sig_atomic_t interrupted = 0;

void NoteInterrupt(int) { interrupted = 1; }

// Ctrl+C asks the run to stop (the engine then deletes the entry it was
// writing) instead of ending the process in the middle of a file.
class InterruptCatcher {
 public:
  InterruptCatcher() {
    interrupted = 0;
    previous_ = std::signal(SIGINT, NoteInterrupt);
  }
  ~InterruptCatcher() { std::signal(SIGINT, previous_); }
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;

 private:
  void (*previous_)(int) = SIG_DFL;
};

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
      entries_.emplace(engine::ReplaceAll(item.EntryName, u'/', u'\\'), Entry{index, size});
      totalBytes_ += size;
    }
  }

  ExitStatus Execute() {
    Configure();
    InterruptCatcher catcher;
    try {
      if (testing_) {
        engine::TestEntries(zip_, kEveryEntryMask, engine::kSearchAllAttributes, u"");
      } else {
        engine::ExtractEntries(zip_, kEveryEntryMask, engine::kSearchAllAttributes, u"");
      }
    } catch (...) {
      bar_.StepAside();
      throw;
    }
    bar_.StepAside();
    return Report();
  }

 private:
  struct Entry {
    int32_t index;
    uint64_t size;
  };

  void Configure() {
    zip_.Options.OverwriteMode =
        options_.overwrite == OverwritePolicy::Always ? engine::omAlways : engine::omPrompt;
    zip_.BaseDir = options_.destination.empty() ? u"" : AbsoluteFolder(options_.destination);
    if (options_.password) {
      bool lossless = true;
      zip_.SetPassword(PasswordBytes(*options_.password, lossless));
      if (!lossless) Problem(LossyPasswordWarning());
    }
    prompts_.BeforeSpeaking = [this] { bar_.StepAside(); };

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
    const uint64_t size = found == entries_.end() ? 0 : found->second.size;
    if (phase == engine::ppStart) prompts_.StartEntry();
    if (phase == engine::ppEnd) return Finished(name, size);
    const double done = static_cast<double>(doneBytes_) + static_cast<double>(size) * progress / 100.0;
    bar_.Show(totalBytes_ == 0 ? 0.0 : done / static_cast<double>(totalBytes_), StoredName(name));
  }

  // ppEnd: the entry returned normally, which includes entries that an
  // answer left out and a cancelled one.
  void Finished(const std::u16string& name, uint64_t size) {
    doneBytes_ += size;
    failures_.erase(name);
    if (interrupted != 0 || zip_.CancelFlag) return;
    const std::u16string shown = StoredName(name);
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
    Problem(StoredName(name) + u": " + platform::DisplayPath(message) + DamageNote(name));
    failures_[name] = message;
    action = nativeError == engine::native::kVolumeRequestCancelled ? engine::fxaAbort
                               : prompts_.AskFailureAction(engine::FailureQuestionText(nativeError, message),
                                                           nativeError != 61);
    if (action == engine::fxaAbort) aborted_ = true;
    // A volume nobody could give stops the run, but the user did not stop it.
    if (nativeError == engine::native::kVolumeRequestCancelled && !prompts_.DiskRefused()) volumeMissing_ = true;
  }

  ExitStatus Report() {
    if (interrupted != 0) {
      Problem(u"stopped; the entry being written was deleted");
      return kExitAborted;
    }
    if (!failures_.empty() || skipped_ > 0) {
      std::u16string summary = failures_.empty() ? u"" : EntryCount(failures_.size()) + u" failed";
      if (skipped_ > 0) summary += (summary.empty() ? u"" : u", ") + EntryCount(skipped_) + u" skipped";
      if (aborted_) summary += u", the rest not done (aborted)";
      Problem(summary + (testing_ ? u" in " : u" from ") + archiveName_);
    } else if (aborted_) {
      Problem(u"aborted");
    } else if (testing_ && !options_.quiet) {
      console_.Out(u"No errors detected in compressed data of " + archiveName_ + u".\n");
    }
    if (aborted_ && !volumeMissing_) return kExitAborted;
    if (!failures_.empty()) return kExitEntriesFailed;
    return skipped_ > 0 ? kExitSkipped : kExitOk;
  }

  // "   creating: ", "  inflating: " or " extracting: ".
  std::u16string Verb(const std::u16string& name) const {
    const auto found = entries_.find(name);
    if (found == entries_.end()) return u" extracting: ";
    const auto& item = zip_.DirManager()->Catalogue.ItemAt(found->second.index);
    if (engine::IsFolderItem(item)) {
      return u"   creating: ";
    }
    return item.WorkingMethod == engine::kMethodDeflated ? u"  inflating: " : u" extracting: ";
  }

  // What the catalogue found wrong with the entry, as a note after its error.
  std::u16string DamageNote(const std::u16string& name) const {
    const auto found = entries_.find(name);
    if (found == entries_.end()) return u"";
    switch (zip_.DirManager()->Catalogue.ItemAt(found->second.index).Damage) {
      case engine::TZFEntryDamage::Truncated: return u" (truncated)";
      case engine::TZFEntryDamage::NotFound: return u" (missing: no local header where the central directory puts it)";
      case engine::TZFEntryDamage::None: break;
    }
    return u"";
  }

  // The entry's name as stored ("/" between folders).
  std::u16string StoredName(const std::u16string& name) const {
    const auto found = entries_.find(name);
    return found == entries_.end() ? name : zip_.DirManager()->Catalogue.ItemAt(found->second.index).EntryName;
  }

  void Problem(const std::u16string& text) {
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
  uint64_t doneBytes_ = 0;
  std::map<std::u16string, std::u16string> failures_;  // name -> message, until a retry succeeds
  size_t skipped_ = 0;
  bool aborted_ = false;
  bool volumeMissing_ = false;  // a volume request went unanswered: no terminal to ask
};

}  // namespace

ExitStatus RunEntries(engine::TZipArchiver& zip, const EntrySelection& selection, const UnzipOptions& options,
                      ConsolePrompts& prompts, ToolConsole& console, const std::u16string& archiveName) {
  return Run(zip, selection, options, prompts, console, archiveName).Execute();
}

}  // namespace tolmera::unzip
