/*
 * Answers the engine's questions in a fixed order: the -o/-n policy first, then the AskThrough
 * prompts when set, then the console. Without a terminal, or once input has ended, a fixed answer
 * is used instead. Answers leave state behind: skip_ for the current entry, userStopped_ for the
 * run, and overwrite_, which an All or None answer changes for every later file. The caller runs
 * StartEntry before each entry and TakeSkip after it.
 */
#include "tools/unzip/console_prompts.h"

#include "platform/filesystem.h"
#include "platform/text.h"

namespace tolmera::unzip {

namespace {

// Folds ASCII letters only; every other character stays as it is.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

std::string PasswordBytes(const std::u16string& typed, bool& lossless) {
  return platform::Utf16ToCodePage(typed, platform::AnsiCodePage(), &lossless);
}

std::u16string LossyPasswordWarning() {
  return u"warning: the password has characters that ANSI code page " +
         platform::Utf8ToUtf16(std::to_string(platform::AnsiCodePage())) + u" lacks (see -A)";
}

ConsolePrompts::ConsolePrompts(ToolConsole& console, OverwritePolicy overwrite)
    : console_(console), overwrite_(overwrite), interactive_(console.IsInteractive()) {}

// The reason is returned once and then cleared, so the next entry starts without one.
SkipReason ConsolePrompts::TakeSkip() {
  const SkipReason reason = skip_;
  skip_ = SkipReason::None;
  return reason;
}

void ConsolePrompts::StartEntry() {
  skip_ = SkipReason::None;
  wrongPasswords_ = 0;
}

// The progress bar is given the chance to step aside before each handed-over question, as it is
// before each console line.
engine::TZFPrompts& ConsolePrompts::Handover() {
  if (BeforeSpeaking) BeforeSpeaking();
  return *asker_;
}

void ConsolePrompts::Say(const std::u16string& text) {
  if (BeforeSpeaking) BeforeSpeaking();
  console_.Err(text);
}

// The answer is trimmed of blanks and must be exactly one character; anything else asks again. An
// exact match wins, so 'N' and 'n' stay distinct. Otherwise letter case is ignored: "Y" gives 'y',
// and "a" gives 'A' when the choices are "ynAN".
char16_t ConsolePrompts::Ask(const std::u16string& question, const std::u16string& choices, char16_t onEnd) {
  for (;;) {
    Say(question);
    std::u16string line;
    if (!console_.ReadLine(line, true)) {
      // Once set, this flag stops every later question from reaching the console.
      inputEnded_ = true;
      Say(u"\n");
      return onEnd;
    }
    while (!line.empty() && line.back() == u' ') line.pop_back();
    while (!line.empty() && line.front() == u' ') line.erase(0, 1);
    if (line.size() == 1) {
      if (choices.find(line[0]) != std::u16string::npos) return line[0];
      for (const char16_t choice : choices) {
        if (Lower(choice) == Lower(line[0])) return choice;
      }
    }
  }
}

engine::TZFOverwriteAnswer ConsolePrompts::ConfirmOverwrite(const std::u16string& message,
                                                            const std::u16string& sourceFileName,
                                                            const std::u16string& destFileName) {
  if (overwrite_ == OverwritePolicy::Always) return engine::oaYes;
  if (overwrite_ == OverwritePolicy::Never) {
    skip_ = SkipReason::KeptByChoice;
    return engine::oaNo;
  }
  if (asker_) {
    switch (Handover().ConfirmOverwrite(message, sourceFileName, destFileName)) {
      case engine::oaYes: return engine::oaYes;
      // After All or None from the handed-over prompts, the policy answers every later file, so
      // they are not asked again.
      case engine::oaYesToAll: overwrite_ = OverwritePolicy::Always; return engine::oaYesToAll;
      case engine::oaNoToAll: overwrite_ = OverwritePolicy::Never; break;
      default: break;
    }
    skip_ = SkipReason::KeptByChoice;
    return engine::oaNo;
  }
  // Without anyone to ask, the existing file is kept.
  if (!interactive_ || inputEnded_) {
    skip_ = SkipReason::KeptUnasked;
    return engine::oaNo;
  }
  switch (Ask(platform::DisplayPath(message) + u"? [y]es, [n]o, [A]ll, [N]one: ", u"ynAN", u'n')) {
    case u'y': return engine::oaYes;
    case u'A': overwrite_ = OverwritePolicy::Always; return engine::oaYesToAll;
    case u'N': overwrite_ = OverwritePolicy::Never; break;
    default: break;
  }
  // An 'n' that came from the end of input counts as unasked, not as the user's choice.
  skip_ = inputEnded_ ? SkipReason::KeptUnasked : SkipReason::KeptByChoice;
  return engine::oaNo;
}

bool ConsolePrompts::AskPassword(const std::u16string& caption, const std::u16string& fileName, std::string& password) {
  if (asker_) {
    if (Handover().AskPassword(caption, fileName, password)) return true;
    skip_ = SkipReason::NoPassword;
    return false;
  }
  if (!interactive_ || inputEnded_) {
    skip_ = SkipReason::NoPassword;
    return false;
  }
  // The count is reset only by StartEntry, so the second and later requests for one entry begin
  // with "Wrong password.".
  Say((wrongPasswords_++ > 0 ? u"Wrong password. " : u"") + caption + u" (empty to skip): ");
  std::u16string typed;
  if (!console_.ReadLine(typed, false)) inputEnded_ = true;
  // Both an empty line and the end of input with nothing typed skip the entry.
  if (typed.empty()) {
    skip_ = SkipReason::NoPassword;
    return false;
  }
  bool lossless = true;
  password = PasswordBytes(typed, lossless);
  // The password is still tried after this warning.
  if (!lossless) Say(u"tolmera-unzip: " + LossyPasswordWarning() + u"\n");
  return true;
}

bool ConsolePrompts::ConfirmDiskFull(const std::u16string& message, int64_t requiredBytes, int64_t availableBytes) {
  if (asker_) return DiskAnswer(Handover().ConfirmDiskFull(message, requiredBytes, availableBytes));
  return ConfirmDisk(message);
}

engine::TZFAction ConsolePrompts::AskFailureAction(const std::u16string& message, bool offerRetry) {
  if (asker_) {
    const engine::TZFAction answer = Handover().AskFailureAction(message, offerRetry);
    // Only an Abort sets the stop flag; once set, it stays set.
    userStopped_ = userStopped_ || answer == engine::fxaAbort;
    return answer;
  }
  // Ignore lets the run go on, and it does not count as a stop.
  if (!interactive_ || inputEnded_) return engine::fxaIgnore;
  const std::u16string question = platform::DisplayPath(message) +
                                  (offerRetry ? u"\n[r]etry, [i]gnore, [a]bort: " : u"\n[i]gnore, [a]bort: ");
  switch (Ask(question, offerRetry ? u"ria" : u"ia", u'i')) {
    case u'r': return engine::fxaRetry;
    case u'a': userStopped_ = true; return engine::fxaAbort;
    default: return engine::fxaIgnore;
  }
}

bool ConsolePrompts::ConfirmFirstVolume(const std::u16string& message) {
  if (asker_) return DiskAnswer(Handover().ConfirmFirstVolume(message));
  return ConfirmDisk(message);
}

bool ConsolePrompts::ConfirmLastVolume(const std::u16string& message, const std::u16string& missingFileName) {
  if (asker_) return DiskAnswer(Handover().ConfirmLastVolume(message, missingFileName));
  return ConfirmDisk(message);
}

bool ConsolePrompts::ConfirmMiddleVolume(const std::u16string& message, int32_t diskNumber) {
  if (asker_) return DiskAnswer(Handover().ConfirmMiddleVolume(message, diskNumber));
  return ConfirmDisk(message);
}

// A cancel from the user, on the console or through the handed-over prompts, marks the run as
// stopped.
bool ConsolePrompts::DiskAnswer(bool ok) {
  userStopped_ = userStopped_ || !ok;
  return ok;
}

bool ConsolePrompts::ConfirmDisk(const std::u16string& message) {
  // This cancel bypasses DiskAnswer, so a request refused for want of a terminal does not set
  // userStopped_.
  if (!interactive_ || inputEnded_) return false;
  return DiskAnswer(Ask(platform::DisplayPath(message) + u" [o]k, [c]ancel: ", u"oc", u'c') == u'o');
}

}  // namespace tolmera::unzip
