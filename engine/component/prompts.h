// The engine's default questions. An answering event without a handler makes
// the component ask through a TZFPrompts object, so the engine has no user
// interface of its own: the Windows build plugs in modal boxes, the command
// line console prompts, tests their own answers. With no prompts object set,
// TZFSafePrompts answers: keep existing files, skip encrypted entries, cancel
// volume and disk requests, abort after a failure.
//
// Each method gets the question's text exactly as the user is to see it
// (built by the functions at the end of this file) and the values it was
// formed from. All are called on the thread that runs the component, inside
// the operation that needs the answer; they must not call back into the
// component.
#pragma once

#include <cstdint>
#include <string>

#include "engine/component/enumerations.h"

namespace tolmera::engine {

// The buttons of the overwrite question; oaClosed: the box was closed.
enum TZFOverwriteAnswer : uint8_t { oaYes = 0, oaNo = 1, oaNoToAll = 2, oaYesToAll = 3, oaClosed = 4 };

class TZFPrompts {
 public:
  virtual ~TZFPrompts() = default;

  // An existing file is about to be replaced (Options.OverwriteMode omPrompt).
  // Buttons Yes, No, No to All, Yes to All. Yes and Yes to All replace the
  // file, every other answer keeps it; the "to All" answers also set
  // Options.OverwriteMode to omAlways or omNever for the rest of the run and after.
  virtual TZFOverwriteAnswer ConfirmOverwrite(const std::u16string& message, const std::u16string& sourceFileName,
                                              const std::u16string& destFileName) = 0;

  // The password test of an encrypted entry failed. The dialog has the
  // caption `caption`, the label "Enter password: ", an edit field that
  // starts empty, takes at most 255 characters and shows "*" for each, and
  // OK (default) and Cancel. OK: true, `password` holds the text typed (raw
  // single-byte text). Cancel or closing: false, and the entry is skipped.
  virtual bool AskPassword(const std::u16string& caption, const std::u16string& fileName, std::string& password) = 0;

  // A write to a spanned set's disk fell short. OK (true) writes again,
  // Cancel (false) gives the write up and cancels the run.
  virtual bool ConfirmDiskFull(const std::u16string& message, int64_t requiredBytes, int64_t availableBytes) = 0;

  // An entry failed. `offerRetry` false: buttons Abort and Ignore; true:
  // Abort, Retry and Ignore. fxaRetry does the entry again, fxaIgnore goes
  // on with the next, fxaAbort ends the run.
  virtual TZFAction AskFailureAction(const std::u16string& message, bool offerRetry) = 0;

  // Disk requests while a spanned set is read (OK and Cancel; true is OK,
  // false cancels the request, which fails the operation with native 45).
  // First disk: "Please insert the first disk".
  virtual bool ConfirmFirstVolume(const std::u16string& message) = 0;
  // Last disk: first asked with `missingFileName` empty ("Please insert the
  // last disk"), then again for as long as that file is missing from the
  // inserted disk, with its name.
  virtual bool ConfirmLastVolume(const std::u16string& message, const std::u16string& missingFileName) = 0;
  // Any other disk; `diskNumber` counts from 1.
  virtual bool ConfirmMiddleVolume(const std::u16string& message, int32_t diskNumber) = 0;
};

// The answers that need nobody: keep, skip, cancel, abort.
class TZFSafePrompts : public TZFPrompts {
 public:
  TZFOverwriteAnswer ConfirmOverwrite(const std::u16string&, const std::u16string&, const std::u16string&) override {
    return oaNo;
  }
  bool AskPassword(const std::u16string&, const std::u16string&, std::string&) override { return false; }
  bool ConfirmDiskFull(const std::u16string&, int64_t, int64_t) override { return false; }
  TZFAction AskFailureAction(const std::u16string&, bool) override { return fxaAbort; }
  bool ConfirmFirstVolume(const std::u16string&) override { return false; }
  bool ConfirmLastVolume(const std::u16string&, const std::u16string&) override { return false; }
  bool ConfirmMiddleVolume(const std::u16string&, int32_t) override { return false; }
};

// The questions' texts.
std::u16string OverwriteQuestionText(const std::u16string& destFileName, const std::u16string& sourceFileName);
std::u16string PasswordCaptionText(const std::u16string& fileName);
std::u16string DiskFullQuestionText(int64_t requiredBytes, int64_t availableBytes);
// `nativeError` 61 shows the message as it is; any other adds the disk-full hint.
std::u16string FailureQuestionText(int32_t nativeError, const std::u16string& errorMessage);
std::u16string FirstVolumeQuestionText();
std::u16string LastVolumeQuestionText();
std::u16string LastVolumeMissingText(const std::u16string& fileName);
std::u16string MiddleVolumeQuestionText(int32_t diskNumber);

}  // namespace tolmera::engine
