// TZFWindowsPrompts: the engine's default questions as modal dialogs on the
// calling thread. Every question shows the text it is given and waits for an
// answer; while it shows, the thread's other windows take no input.
//
//   ConfirmOverwrite     Yes, No, No to All, Yes to All; closed: oaClosed
//   AskPassword          the password dialog (engine_password_form.h); the
//                        text typed, in the ANSI code page, on OK
//   ConfirmDiskFull      OK, Cancel
//   AskFailureAction     Abort, Ignore or Abort, Retry, Ignore; closed: fxaAbort
//   Confirm...Volume     OK, Cancel
//
// Closing a box answers as its Cancel does (false), and as Abort where it has
// none. Needs no <windows.h>: tools that are built for every system include
// it in their Windows build.
#pragma once

#include <cstdint>
#include <string>

#include "engine/component/prompts.h"

struct HWND__;  // HWND, without <windows.h>

namespace tolmera::ui::win32 {

class TZFWindowsPrompts final : public engine::TZFPrompts {
 public:
  // The dialogs are owned by and centred over `owner`; without one they are
  // centred on the screen. The question boxes carry `caption`; the password
  // dialog carries the caption the engine gives.
  explicit TZFWindowsPrompts(HWND__* owner = nullptr, std::u16string caption = u"Confirm");

  engine::TZFOverwriteAnswer ConfirmOverwrite(const std::u16string& message, const std::u16string& sourceFileName,
                                              const std::u16string& destFileName) override;
  bool AskPassword(const std::u16string& caption, const std::u16string& fileName, std::string& password) override;
  bool ConfirmDiskFull(const std::u16string& message, int64_t requiredBytes, int64_t availableBytes) override;
  engine::TZFAction AskFailureAction(const std::u16string& message, bool offerRetry) override;
  bool ConfirmFirstVolume(const std::u16string& message) override;
  bool ConfirmLastVolume(const std::u16string& message, const std::u16string& missingFileName) override;
  bool ConfirmMiddleVolume(const std::u16string& message, int32_t diskNumber) override;

 private:
  // An OK / Cancel box: true for OK.
  bool ConfirmOkCancel(const std::u16string& message);

  HWND__* owner_;
  std::u16string caption_;
};

}  // namespace tolmera::ui::win32
