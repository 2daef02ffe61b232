/*
 * Answers the engine's questions with dialogs that are built per call. Each question gets an
 * EngineQuestionForm with a fixed list of buttons, runs it modally, and maps the EngineButton
 * chosen back to the engine's answer type. The password goes through EnginePasswordForm and is
 * converted to bytes. Only owner_ and caption_ persist between calls; no dialog outlives its
 * question.
 */
#include "ui/win32/engine_prompts.h"

#include <windows.h>

#include <utility>

#include "platform/text.h"
#include "ui/win32/engine_password_form.h"
#include "ui/win32/engine_question_form.h"

namespace tolmera::ui::win32 {

namespace {

using enum EngineButton;

}  // namespace

TZFWindowsPrompts::TZFWindowsPrompts(HWND__* owner, std::u16string caption)
    : owner_(owner), caption_(std::move(caption)) {}

// The source and destination file names are not shown; only the message is.
engine::TZFOverwriteAnswer TZFWindowsPrompts::ConfirmOverwrite(const std::u16string& message, const std::u16string&,
                                                               const std::u16string&) {
  // The array gives the display order, and Yes, coming first, is the default button.
  static constexpr EngineButton kButtons[] = {Yes, No, NoToAll, YesToAll};
  EngineQuestionForm box(owner_, caption_, message, kButtons);
  const auto answer = box.Ask();
  if (!answer) return engine::oaClosed;
  switch (*answer) {
    case Yes: return engine::oaYes;
    case No: return engine::oaNo;
    case NoToAll: return engine::oaNoToAll;
    case YesToAll: return engine::oaYesToAll;
    // Ask returns only entries of kButtons, so this case is not reached with the four buttons
    // given.
    default: return engine::oaClosed;
  }
}

// The dialog carries the caption the engine passes, not caption_; the file name is not used.
bool TZFWindowsPrompts::AskPassword(const std::u16string& caption, const std::u16string&, std::string& password) {
  EnginePasswordForm dialog(owner_, caption);
  const auto typed = dialog.Ask();
  // On Cancel or close, `password` is left as it was and false tells the engine.
  if (!typed) return false;
  // The engine compares the password's bytes in the ANSI code page.
  password = platform::Utf16ToCodePage(*typed, platform::AnsiCodePage());
  return true;
}

// The required and available byte counts are not shown.
bool TZFWindowsPrompts::ConfirmDiskFull(const std::u16string& message, int64_t, int64_t) {
  return ConfirmOkCancel(message);
}

engine::TZFAction TZFWindowsPrompts::AskFailureAction(const std::u16string& message, bool offerRetry) {
  static constexpr EngineButton kWithRetry[] = {Abort, Retry, Ignore};
  static constexpr EngineButton kWithoutRetry[] = {Abort, Ignore};
  EngineQuestionForm box(owner_, caption_, message,
                         offerRetry ? std::span<const EngineButton>(kWithRetry) : std::span<const EngineButton>(kWithoutRetry));
  const auto answer = box.Ask();
  // Comparing an empty optional with Retry or Ignore gives false, so a closed box falls through to
  // Abort.
  if (answer == Retry) return engine::fxaRetry;
  if (answer == Ignore) return engine::fxaIgnore;
  return engine::fxaAbort;
}

bool TZFWindowsPrompts::ConfirmFirstVolume(const std::u16string& message) { return ConfirmOkCancel(message); }

bool TZFWindowsPrompts::ConfirmLastVolume(const std::u16string& message, const std::u16string&) {
  return ConfirmOkCancel(message);
}

bool TZFWindowsPrompts::ConfirmMiddleVolume(const std::u16string& message, int32_t) {
  return ConfirmOkCancel(message);
}

bool TZFWindowsPrompts::ConfirmOkCancel(const std::u16string& message) {
  static constexpr EngineButton kButtons[] = {Ok, Cancel};
  EngineQuestionForm box(owner_, caption_, message, kButtons);
  // An empty answer (the box was closed) compares unequal to Ok, so closing counts as Cancel.
  return box.Ask() == Ok;
}

}  // namespace tolmera::ui::win32
