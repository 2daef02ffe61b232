// An installation without a person (/S): the wizard's own controller and
// extraction run behind a view that shows nothing, its questions answered
// from the switches.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "wizard/controller.h"
#include "wizard/exit_codes.h"
#include "wizard/install_log.h"
#include "wizard/setup_switches.h"
#include "wizard/shared_state.h"
#include "wizard/view.h"

namespace tolmera::wizard {

// The view of an unattended run: keeps texts and states like a window that
// is never shown, never blocks, and turns what the wizard would say into
// notes of the log. Its password is the one of /PASSWORD.
class TSilentView final : public WizardView {
 public:
  TSilentView(std::optional<std::u16string> password, TInstallLog* log) : password_(std::move(password)), log_(log) {}

  void ShowPage(Page page) override { page_ = page; }
  Page ActivePage() const override { return page_; }
  void SetText(Control control, const std::u16string& text) override { texts_[control] = text; }
  std::u16string Text(Control control) const override;
  void SetVisible(Control, bool) override {}
  void SetEnabled(Control, bool) override {}
  void CreateLanguageDialog() override {}
  void ShowStartupError(const std::u16string& message) override;
  void ShowPlainMessage(const std::u16string& text) override { Note(text); }
  void ShowCheckProgress(int) override {}
  void CloseCheckProgress() override {}
  void ShowWarning(const std::u16string& text) override { Note(text); }
  void RequestTerminate() override { terminateRequested_ = true; }
  bool TerminateRequested() const override { return terminateRequested_; }
  bool IsChecked(Control) const override { return false; }
  void SetProgress(int position) override { progress_ = position; }
  int Progress() const override { return progress_; }
  void SetTimerEnabled(bool enabled, unsigned = 1) override { timerEnabled_ = enabled; }
  void ProcessMessages() override {}
  // Never asked: an unattended run sets the engine's own overwrite mode.
  int AskOverwrite(const std::u16string&, const std::u16string&) override { return 7; }
  void ShowFailureBox(const std::u16string&) override {}
  std::optional<std::u16string> AskPassword() override;
  bool BrowseForFolder(const std::u16string&, const std::u16string&, std::u16string&, bool, bool, bool) override {
    return false;
  }
  void StartFileManager(const std::u16string&) override {}
  void CloseWindow() override { terminateRequested_ = true; }

  bool TimerEnabled() const { return timerEnabled_; }
  bool StartupFailed() const { return startupFailed_; }

 private:
  void Note(const std::u16string& text) {
    if (log_) log_->Note(text);
  }

  std::optional<std::u16string> password_;
  TInstallLog* log_;
  std::map<Control, std::u16string> texts_;
  Page page_ = Page::Welcome;
  int progress_ = 0;
  bool timerEnabled_ = false;
  bool terminateRequested_ = false;
  bool startupFailed_ = false;
};

// One unattended installation of the installer `exePath`.
class TUnattendedInstall {
 public:
  // `destination` is absolute, or empty for the Destination page's default.
  // `log` (not owned, may be null) gets the notes and the entries.
  TUnattendedInstall(std::u16string exePath, std::u16string destination, const TSetupSwitches& switches,
                     TInstallLog* log);

  // The start-up sequence (a split installer joins without a pause), the
  // destination check and the run, as the wizard does them. Returns
  // ecDamaged for a cut, altered or missing container or a missing part,
  // ecDestination for a folder that cannot take the files, and otherwise
  // how the run ended (TDlgMainController::RunResult).
  TSetupExitCode Run();

  // Stops the installation cleanly, from any thread: the run ends at its next
  // progress event and removes the file it was writing; Run returns
  // ecCancelled.
  void RequestStop();

 private:
  std::u16string exePath_;
  std::u16string destination_;
  TOverwriteSwitch overwrite_;
  TInstallLog* log_;
  SharedState state_;
  TSilentView view_;
  std::unique_ptr<TDlgMainController> controller_;
  std::atomic<TDlgMainController*> running_ = nullptr;
  std::atomic<bool> stopRequested_ = false;
};

}  // namespace tolmera::wizard
