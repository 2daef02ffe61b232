// The wizard's controller: the page rules, navigation, the extraction run and
// the archive component's event handlers. It drives a WizardView and owns the
// archive component ZipArchiver1; nothing here touches a window directly.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/component/zip_archiver.h"
#include "wizard/exit_codes.h"
#include "wizard/install_log.h"
#include "wizard/shared_state.h"
#include "wizard/view.h"

namespace tolmera::wizard {

// What the wizard shows when a file could not be written.
inline constexpr char16_t kFileFailureText[] =
    u"Некоторые файлы не были созданы.\n\rЗакройте все программы и повторите установку.";
inline constexpr char16_t kWrongPasswordText[] = u"Неверный пароль";
// Said when Next is clicked on the Destination page with an empty field.
inline constexpr char16_t kEmptyDestinationText[] = u"Укажите папку для установки.";

// Said when the destination folder cannot be created or written.
std::u16string NoAccessText(const std::u16string& folder);
// Shown on the Finish page in place of the installed-text after a run in
// which `failedFiles` files could not be created.
std::u16string FinishedWithErrorsText(int failedFiles);

// Ties go to the even neighbour (99.5 gives 100, 98.5 gives 98).
int RoundHalfEven(double value);

class TDlgMainController {
 public:
  // Connects to the view's clicks and timer, gives ZipArchiver1 its settings
  // and puts the archive's title into the labels that name it. `state` is the
  // start-up sequence's result and must outlive the controller.
  TDlgMainController(WizardView& view, const SharedState& state);
  TDlgMainController(const TDlgMainController&) = delete;
  TDlgMainController& operator=(const TDlgMainController&) = delete;

  // Shows `page` and applies its show rule.
  void ShowPage(Page page);

  // Handlers of the window's controls.
  void btnNextClick();
  void BtnBackClick();
  void Button5Click();
  void RadioButton1Click();
  void RadioButton2Click();
  void BtnBrowsClick();
  void btnDoneClick();
  // The extraction run (Timer1's handler).
  void Timer1Timer();

  // Handlers of ZipArchiver1's events.
  void ZipArchiver1OverallProgress(double progress, bool& cancel);
  void ZipArchiver1Password(std::string& newPassword, bool& skipFile);
  void ZipArchiver1ConfirmOverwrite(const std::u16string& sourceFileName, const std::u16string& destFileName,
                                    bool& confirm);
  void ZipArchiver1ProcessFileFailure();

  // The end of the application: a joined temporary file is not left behind.
  void ApplicationEnds();

  // Ends the run at its next progress event (the file being written is
  // removed) and keeps a later run from starting. Safe from any thread: the
  // end of the session and Ctrl+Break ask for it from outside the run.
  void RequestStop() { stopRequested_ = true; }
  bool StopRequested() const { return stopRequested_; }

  engine::TZipArchiver ZipArchiver1{u"ZipArchiver1"};
  bool RunFailed = false;
  // Files of the current run that could not be created.
  int FailedFiles = 0;
  // How the last run ended: ecInstalled or ecSomeFilesFailed after a whole
  // run, ecPassword when no password or a wrong one was given (nothing is
  // written then), ecDamaged when the archive could not be read, ecCancelled
  // when it was stopped. Empty before the first run.
  std::optional<TSetupExitCode> RunResult;
  // Where each entry's outcome goes (/LOG); null for none. Not owned.
  TInstallLog* Log = nullptr;

 private:
  void OnClick(Control control);
  // After a run that did not finish: the Destination page with Back and Next.
  void ReturnToDestination();
  // False, after saying why, when the destination field cannot take a run.
  bool DestinationCanWork();
  // Removes the temporary file this copy joined, once.
  void RemoveOwnTemporaryFile();
  // Asks for the password when an entry of the open archive is encrypted and
  // tries it on the smallest such entry, so that a wrong one is said before
  // anything is written. False when none was given or it is wrong.
  bool AskPasswordIfEncrypted();
  // Decodes encrypted entry `index` into nothing: true when the password opens it.
  bool PasswordOpens(int32_t index);
  // An entry's outcome for the log, at its ppEnd (before a stop is asked for).
  void LogEntryEnd(const std::u16string& name);
  void ShowArchiveTitleInLabels();

  WizardView& view_;
  const SharedState& state_;
  // From Next on the Destination page until the run has returned: only
  // Cancel is answered meanwhile.
  bool running_ = false;
  bool temporaryFileRemoved_ = false;
  bool checkingPassword_ = false;
  std::atomic<bool> stopRequested_ = false;
};

}  // namespace tolmera::wizard
