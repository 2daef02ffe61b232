// The engine's default questions on the console. On a terminal each question
// is asked on standard error and answered on standard input; without one
// (input from a pipe or file, output to a log) nobody is asked and the safe
// answer is taken: keep existing files, skip entries whose password is wrong
// or missing, cancel disk requests, and go on after a failed entry (which is
// reported, and its half-written file deleted, either way).
//
// The questions can be handed to other prompts instead (AskThrough: the
// dialogs of --gui-prompts); -o and -n still answer first, and the answers
// are remembered as the console's are.
//
// The object also remembers why the current entry was not written when one
// of its answers decided that, for the run's report (TakeSkip).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/component/prompts.h"
#include "tools/unzip/tool_console.h"
#include "tools/unzip/unzip_options.h"

namespace tolmera::unzip {

// Why an entry was left out by an answer.
enum class SkipReason {
  None,
  KeptByChoice,    // an existing file kept: -n, or the user answered [n]o / [N]one
  KeptUnasked,     // an existing file kept because nobody could be asked
  NoPassword,      // the password was wrong or missing and no other was given
};

class ConsolePrompts : public engine::TZFPrompts {
 public:
  ConsolePrompts(ToolConsole& console, OverwritePolicy overwrite);

  // Called before anything is said on the console, so that a progress bar
  // can step aside. Empty by default.
  std::function<void()> BeforeSpeaking;

  // The reason the current entry was left out, if an answer decided it; the
  // reason is cleared.
  SkipReason TakeSkip();
  // A new entry begins: clears the reason and the wrong-password count.
  void StartEntry();
  // From now on the questions go to `asker` (not owned; null: the console
  // again), whether or not there is a terminal.
  void AskThrough(engine::TZFPrompts* asker) { asker_ = asker; }
  // True once the user answered Abort or cancelled a disk request (an answer
  // the tool gave for want of a terminal does not count).
  bool UserStopped() const { return userStopped_; }

  // Yes, No, All (replace every later file unasked), None (keep every later
  // file unasked; answered as No each time so that each kept file is known).
  engine::TZFOverwriteAnswer ConfirmOverwrite(const std::u16string& message, const std::u16string& sourceFileName,
                                              const std::u16string& destFileName) override;
  // The password typed without echo, converted to the ANSI code page. An
  // empty answer or the end of input skips the entry.
  bool AskPassword(const std::u16string& caption, const std::u16string& fileName, std::string& password) override;
  bool ConfirmDiskFull(const std::u16string& message, int64_t requiredBytes, int64_t availableBytes) override;
  // [r]etry (when offered), [i]gnore, [a]bort; without a terminal: fxaIgnore.
  engine::TZFAction AskFailureAction(const std::u16string& message, bool offerRetry) override;
  bool ConfirmFirstVolume(const std::u16string& message) override;
  bool ConfirmLastVolume(const std::u16string& message, const std::u16string& missingFileName) override;
  bool ConfirmMiddleVolume(const std::u16string& message, int32_t diskNumber) override;

 private:
  // Asks `question` until the answer is one of `choices` (compared exactly,
  // then without case); the end of input gives `onEnd`.
  char16_t Ask(const std::u16string& question, const std::u16string& choices, char16_t onEnd);
  bool ConfirmDisk(const std::u16string& message);
  // A disk request's answer as given by the user; a cancel is a stop.
  bool DiskAnswer(bool ok);
  void Say(const std::u16string& text);
  // The prompts of AskThrough, once a progress bar has stepped aside.
  engine::TZFPrompts& Handover();

  bool userStopped_ = false;
  ToolConsole& console_;
  OverwritePolicy overwrite_;
  bool interactive_;
  bool inputEnded_ = false;
  SkipReason skip_ = SkipReason::None;
  int wrongPasswords_ = 0;
  engine::TZFPrompts* asker_ = nullptr;
};

// A password as the user typed it, in the ANSI code page bytes the engine
// compares; `lossless` false when a character has no place in that page
// (it became '?').
std::string PasswordBytes(const std::u16string& typed, bool& lossless);
// What to tell the user then.
std::u16string LossyPasswordWarning();

}  // namespace tolmera::unzip
