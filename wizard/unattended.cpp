/*
 * Runs an installation with no window: TSilentView keeps the page, texts, progress and timer state
 * that the wizard would show, and turns every message into a log note. TUnattendedInstall::Run
 * drives the same start-up sequence and TDlgMainController as the wizard. It presses Next on the
 * Destination page, then calls OnTimer until the controller disables the timer. RequestStop may
 * come from another thread, so the stop flag and the running controller are atomics. A stop that
 * arrives before the controller exists is passed on to it once it is created.
 */
#include "wizard/unattended.h"

#include <utility>

#include "wizard/startup.h"

namespace tolmera::wizard {

namespace {

// osAll, and any value outside the three switches, falls through to omAlways.
engine::TZFOverwriteMode EngineOverwriteMode(TOverwriteSwitch overwrite) {
  switch (overwrite) {
    case TOverwriteSwitch::osNone: return engine::omNever;
    case TOverwriteSwitch::osNewer: return engine::omIfNewer;
    case TOverwriteSwitch::osAll: break;
  }
  return engine::omAlways;
}

}  // namespace

// A control never set, such as EndDirEdit before FormCreate fills it, reads as an empty string.
std::u16string TSilentView::Text(Control control) const {
  const auto it = texts_.find(control);
  return it == texts_.end() ? std::u16string() : it->second;
}

// Run reads this flag and returns ecDamaged.
void TSilentView::ShowStartupError(const std::u16string& message) {
  startupFailed_ = true;
  Note(message);
}

// Without /PASSWORD it notes why and returns nullopt, which the wizard treats as a cancelled
// question.
std::optional<std::u16string> TSilentView::AskPassword() {
  if (!password_) Note(u"The archive is encrypted and no password was given (/PASSWORD).");
  return password_;
}

TUnattendedInstall::TUnattendedInstall(std::u16string exePath, std::u16string destination,
                                       const TSetupSwitches& switches, TInstallLog* log)
    : exePath_(std::move(exePath)),
      destination_(std::move(destination)),
      overwrite_(switches.Overwrite),
      log_(log),
      view_(switches.Password, log) {}

// The flag is set before running_ is read. Run publishes running_ and then checks the flag, so a
// stop falling between controller creation and publication still reaches the controller.
void TUnattendedInstall::RequestStop() {
  stopRequested_ = true;
  if (TDlgMainController* controller = running_.load()) controller->RequestStop();
}

TSetupExitCode TUnattendedInstall::Run() {
  // A pause of 0 makes a split installer join at once.
  FormCreate(state_, view_, exePath_, 0);
  if (view_.StartupFailed() || view_.TerminateRequested() || state_.ContainerPath.empty()) {
    // An empty ContainerPath after a successful start-up means a bare stub with no installation
    // behind it.
    if (state_.ContainerPath.empty() && log_) log_->Note(u"This file holds no installation.");
    return ecDamaged;
  }
  controller_ = std::make_unique<TDlgMainController>(view_, state_);
  TDlgMainController& controller = *controller_;
  controller.Log = log_;
  controller.ZipArchiver1.Options.OverwriteMode = EngineOverwriteMode(overwrite_);
  // Publish first, then re-check stopRequested_, to pair with the order in RequestStop.
  running_ = &controller;
  if (stopRequested_) controller.RequestStop();

  // An empty destination keeps the folder that FormCreate preset.
  if (!destination_.empty()) view_.SetText(Control::EndDirEdit, destination_);
  controller.ShowPage(Page::Destination);
  controller.btnNextClick();
  // btnNextClick checks the destination; only an accepted folder moves on to the Installing page.
  const bool started = view_.ActivePage() == Page::Installing;
  // The wizard's message loop, reduced to the one timer the run needs.
  while (started && view_.TimerEnabled() && view_.OnTimer) view_.OnTimer();
  // As the wizard ends: a joined temporary file is not left behind.
  controller.ApplicationEnds();
  // An empty RunResult, as after a stop, gives ecCancelled.
  return started ? controller.RunResult.value_or(ecCancelled) : ecDestination;
}

}  // namespace tolmera::wizard
