/*
 * Carries the installer wizard's logic. Clicks from the WizardView go through OnClick to
 * navigation along kPageOrder. Next on the Destination page checks the folder, sets running_ and
 * starts a timer whose handler, Timer1Timer, performs the whole extraction run with ZipArchiver1.
 * During the run, the event lambdas set in the constructor report progress, log each entry, ask
 * about overwrites and count failures. ProcessMessages in the progress handler keeps the window
 * answering, so Cancel or RequestStop can set stopRequested_. The run ends by turning its flags
 * into RunResult and showing the Finish page or the Destination page again.
 */
#include "wizard/controller.h"

#include <algorithm>
#include <cmath>

#include "engine/extract/extract_entries.h"
#include "engine/extract/null_stream.h"
#include "platform/file_stream.h"
#include "platform/filesystem.h"
#include "platform/text.h"
#include "wizard/destination_probe.h"
#include "wizard/startup.h"
#include "wizard/texts.h"

namespace tolmera::wizard {

namespace {

// Back and Next move one step along this order; ShowPage then applies each page's button rules.
constexpr Page kPageOrder[] = {Page::Welcome, Page::Agreement, Page::Destination, Page::Installing, Page::Finish};
constexpr int32_t kSearchAttributes = 10431;

// A step past either end, or from a page not in the list, returns the page unchanged: Back on
// Welcome stays on Welcome.
Page Neighbour(Page page, int step) {
  for (size_t i = 0; i < std::size(kPageOrder); ++i) {
    if (kPageOrder[i] != page) continue;
    const ptrdiff_t to = static_cast<ptrdiff_t>(i) + step;
    if (to < 0 || to >= static_cast<ptrdiff_t>(std::size(kPageOrder))) return page;
    return kPageOrder[to];
  }
  return page;
}

void ReplaceAll(std::u16string& text, std::u16string_view placeholder, const std::u16string& value) {
  // The search resumes after the inserted value, so a value that contains the placeholder is not
  // replaced again and the loop ends.
  for (size_t at = text.find(placeholder); at != std::u16string::npos; at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace

// std::nearbyint follows the current rounding mode, which rounds ties to even unless it was
// changed.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

std::u16string NoAccessText(const std::u16string& folder) {
  return u"Нет доступа к папке «" + folder +
         u"». Выберите другую папку или запустите установку от имени администратора.";
}

std::u16string FinishedWithErrorsText(int failedFiles) {
  return u"Установка завершена с ошибками: не удалось создать файлов: " +
         platform::Utf8ToUtf16(std::to_string(failedFiles)) + u".";
}

TDlgMainController::TDlgMainController(WizardView& view, const SharedState& state)
    : view_(view), state_(state) {
  // Both lambdas capture this, so the view must not call them once the controller is gone.
  view_.OnClick = [this](Control control) { OnClick(control); };
  view_.OnTimer = [this] { Timer1Timer(); };

  ZipArchiver1.ExtractCorruptedFiles = false;
  ZipArchiver1.SetCompressionLevel(engine::clNone);
  ZipArchiver1.SetCompressionMode(0);
  ZipArchiver1.SetSpanningMode(engine::smNone);
  ZipArchiver1.SpanningOptions.AdvancedNaming = false;
  ZipArchiver1.SpanningOptions.VolumeSize = engine::vsAutoDetect;
  ZipArchiver1.Options.OverwriteMode = engine::omPrompt;
  ZipArchiver1.Options.FlushBuffers = true;
  ZipArchiver1.Options.OEMFileNames = true;
  ZipArchiver1.SetInMemory(false);
  ZipArchiver1.Zip64Mode = engine::zmDisabled;
  ZipArchiver1.UnicodeFilenames = true;
  ZipArchiver1.EncryptionMethod = engine::caPkzipClassic;
  // The installer's own container is one plain archive: no sibling ".ZIP" is
  // read in its place, and a removable drive does not make it a volume set.
  ZipArchiver1.TreatAsSingleVolume = true;
  ZipArchiver1.OnOverallProgress = [this](engine::TZFBaseArchiver&, double progress, engine::TZFProcessOperation,
                                          engine::TZFProgressPhase, bool& cancel) {
    ZipArchiver1OverallProgress(progress, cancel);
  };
  ZipArchiver1.OnFileProgress = [this](engine::TZFBaseArchiver&, const std::u16string& fileName, double,
                                       engine::TZFProcessOperation, engine::TZFProgressPhase phase, bool& cancel) {
    // Every entry is logged at its ppEnd, except the one decoded during the password trial.
    if (phase == engine::ppEnd && !checkingPassword_) LogEntryEnd(fileName);
    // A stop requested from outside reaches the engine here as well as through the overall
    // progress handler.
    if (stopRequested_) cancel = true;
  };
  ZipArchiver1.OnPassword = [this](engine::TZFBaseArchiver&, const std::u16string&, std::string& newPassword,
                                   bool& skipFile) { ZipArchiver1Password(newPassword, skipFile); };
  ZipArchiver1.OnConfirmOverwrite = [this](engine::TZFBaseArchiver&, const std::u16string& source,
                                           std::u16string& dest, bool& confirm) {
    ZipArchiver1ConfirmOverwrite(source, dest, confirm);
  };
  ZipArchiver1.OnProcessFileFailure = [this](engine::TZFBaseArchiver&, const std::u16string& fileName,
                                             engine::TZFProcessOperation, int32_t, int32_t,
                                             const std::u16string& message, engine::TZFAction&) {
    // The failure is logged before it is counted and reported in a box.
    if (Log) Log->Entry(fileName, TLogOutcome::loFailed, message);
    ZipArchiver1ProcessFileFailure();
  };

  ShowArchiveTitleInLabels();
}

void TDlgMainController::ShowArchiveTitleInLabels() {
  // Without a container there is no title, and the labels keep their placeholders.
  if (state_.ContainerPath.empty()) return;
  const std::u16string title = From1251(state_.ArchiveTitle);
  const std::pair<Control, std::u16string_view> placeholders[] = {
      {Control::Label38, u"<ProductName>"}, {Control::Label41, u"<ArchiveName>"}, {Control::Label43, u"<Arhive Name>"}};
  for (const auto& [control, placeholder] : placeholders) {
    std::u16string text = view_.Text(control);
    ReplaceAll(text, placeholder, title);
    view_.SetText(control, text);
  }
}

void TDlgMainController::OnClick(Control control) {
  // ProcessMessages during a run can deliver clicks; all but Cancel are dropped, so no page change
  // and no second run can start inside the first.
  if (running_ && control != Control::BtnCancel) return;
  switch (control) {
    case Control::btnNext: btnNextClick(); break;
    case Control::BtnBack: BtnBackClick(); break;
    case Control::BtnCancel: Button5Click(); break;
    case Control::RadioButton1: RadioButton1Click(); break;
    case Control::RadioButton2: RadioButton2Click(); break;
    case Control::BtnBrows: BtnBrowsClick(); break;
    case Control::btnDone: btnDoneClick(); break;
    default: break;
  }
}

void TDlgMainController::ShowPage(Page page) {
  view_.ShowPage(page);
  switch (page) {
    case Page::Welcome:
      view_.SetVisible(Control::BtnBack, false);
      view_.SetEnabled(Control::btnNext, true);
      break;
    case Page::Agreement:
      view_.SetVisible(Control::BtnBack, true);
      // When RadioButton2 is checked, Next stays disabled on return to this page, as
      // RadioButton2Click leaves it.
      if (view_.IsChecked(Control::RadioButton2)) view_.SetEnabled(Control::btnNext, false);
      break;
    case Page::Destination:
      view_.SetVisible(Control::btnDone, false);
      break;
    case Page::Installing:
      view_.SetVisible(Control::BtnBack, false);
      view_.SetVisible(Control::btnNext, false);
      view_.SetVisible(Control::btnDone, false);
      break;
    case Page::Finish:
      view_.SetVisible(Control::BtnBack, false);
      view_.SetVisible(Control::btnNext, false);
      view_.SetVisible(Control::btnDone, true);
      break;
  }
}

void TDlgMainController::btnNextClick() {
  if (view_.ActivePage() == Page::Destination) {
    if (!DestinationCanWork()) return;
    // running_ is set before the timer starts, so clicks are already filtered; the run waits for
    // the tick, after this handler has shown the Installing page.
    running_ = true;
    view_.SetProgress(0);
    view_.SetTimerEnabled(true, 1);
    ShowPage(Page::Installing);
    return;
  }
  ShowPage(Neighbour(view_.ActivePage(), +1));
}

bool TDlgMainController::DestinationCanWork() {
  const std::u16string folder = view_.Text(Control::EndDirEdit);
  if (folder.empty()) {
    view_.ShowWarning(kEmptyDestinationText);
    return false;
  }
  // An empty field is refused before the writability probe runs.
  if (!DestinationIsWritable(folder)) {
    view_.ShowWarning(NoAccessText(folder));
    return false;
  }
  return true;
}

void TDlgMainController::BtnBackClick() { ShowPage(Neighbour(view_.ActivePage(), -1)); }

void TDlgMainController::Button5Click() { view_.RequestTerminate(); }

void TDlgMainController::RadioButton1Click() { view_.SetEnabled(Control::btnNext, true); }

void TDlgMainController::RadioButton2Click() { view_.SetEnabled(Control::btnNext, false); }

void TDlgMainController::BtnBrowsClick() {
  std::u16string folder = view_.Text(Control::EndDirEdit);
  // An empty field starts the folder browser at DefaultDestination for the executable's path.
  if (folder.empty()) folder = DefaultDestination(state_.ExePath);
  if (view_.BrowseForFolder(u"Выбирете папку", u"rfDesktop", folder, false, false, true)) {
    view_.SetText(Control::EndDirEdit, folder);
  }
}

void TDlgMainController::btnDoneClick() {
  if (view_.IsChecked(Control::CheckBox1)) {
    // The destination is quoted so that a folder name with spaces reaches the file manager as one
    // argument.
    view_.StartFileManager(u"/e, \"" + view_.Text(Control::EndDirEdit) + u"\"");
  }
  view_.CloseWindow();
}

bool TDlgMainController::AskPasswordIfEncrypted() {
  engine::TZFArchiveItem item;
  std::optional<int32_t> smallest;
  int64_t smallestSize = 0;
  // Visits every entry to find the encrypted one with the smallest packed size, so the trial
  // decode is short: of sizes 500 and 120, the 120 entry's index is kept.
  for (bool found = ZipArchiver1.FindFirstEntry(u"*.*", item, kSearchAttributes, u""); found;
       found = ZipArchiver1.FindNextEntry(item)) {
    if (item.IsEncrypted && (!smallest || item.PackedSize < smallestSize)) {
      smallest = item.SearchState.ItemIndex;
      smallestSize = item.PackedSize;
    }
  }
  // No encrypted entry means there is nothing to ask, and the run goes on without a password.
  if (!smallest) return true;
  const auto password = view_.AskPassword();
  if (!password) return false;
  // The engine takes passwords as bytes of the system's ANSI code page.
  ZipArchiver1.SetPassword(platform::Utf16ToCodePage(*password, platform::AnsiCodePage()));
  return PasswordOpens(*smallest);
}

bool TDlgMainController::PasswordOpens(int32_t index) {
  engine::TZFNullStream nothing;
  bool opens = false;
  // This flag keeps the progress bar and the log out of the trial decode.
  checkingPassword_ = true;
  try {
    // A wrong password raises the password event (said once, entry skipped);
    // one that passes the header's check by chance fails the data's check.
    engine::ExtractEntryToStream(ZipArchiver1, index, nothing);
    // Either flag means the entry was not decoded: SkipFlag is set from the password handler's
    // skip, CancelFlag from a stop.
    opens = !ZipArchiver1.SkipFlag && !ZipArchiver1.CancelFlag;
  } catch (const engine::EZFException&) {
  }
  checkingPassword_ = false;
  // The message is shown once: nothing more is said if the password handler already set RunFailed
  // or a stop was requested.
  if (!opens && !RunFailed && !stopRequested_) {
    view_.ShowPlainMessage(kWrongPasswordText);
    // RunFailed makes Timer1Timer end the run with ecPassword.
    RunFailed = true;
  }
  return opens;
}

void TDlgMainController::LogEntryEnd(const std::u16string& name) {
  if (!Log) return;
  // Read before this event may ask for a stop: the entry's file was already
  // kept or removed by what the flags said as it ended.
  if (ZipArchiver1.CancelFlag) {
    // The stop is checked first, so an entry ended by a stop is logged as stopped even if another
    // flag is also set.
    Log->Entry(name, TLogOutcome::loSkipped, u"installation stopped");
  } else if (ZipArchiver1.KeptFlag) {
    Log->Entry(name, TLogOutcome::loSkipped, u"existing file kept");
  } else if (ZipArchiver1.SkipFlag) {
    Log->Entry(name, TLogOutcome::loSkipped, u"wrong password");
  } else {
    Log->Entry(name, TLogOutcome::loInstalled);
  }
}

void TDlgMainController::Timer1Timer() {
  // Turning the timer off first keeps it from firing again inside the run's ProcessMessages calls.
  view_.SetTimerEnabled(false);
  // Both start fresh each run, so a retry from the Destination page is not judged by the previous
  // run.
  RunFailed = false;
  FailedFiles = 0;
  ZipArchiver1.BaseDir = view_.Text(Control::EndDirEdit);
  ZipArchiver1.FileName = state_.ContainerPath;
  // Clears a password left from an earlier run; AskPasswordIfEncrypted sets a new one when needed.
  ZipArchiver1.SetPassword("");
  // The destination is noted only when it differs from the one the log already records.
  if (Log && ZipArchiver1.BaseDir != Log->Destination()) Log->Note(u"Destination: " + ZipArchiver1.BaseDir);
  bool finished = false;
  bool passwordRefused = false;
  try {
    if (!stopRequested_) {
      // Read-only: a missing file is an error, never a new archive.
      ZipArchiver1.Open(platform::FileMode::OpenRead | platform::FileMode::ShareDenyNone);
      // The password is settled before ExtractEntries, so a refused or wrong one ends the run
      // before any file is written.
      passwordRefused = !AskPasswordIfEncrypted();
      if (!passwordRefused && !stopRequested_) {
        engine::ExtractEntries(ZipArchiver1, u"*.*", kSearchAttributes, u"");
        finished = true;
        // The engine stopped the run itself (Cancel in the disk-full question):
        // every entry it did not finish was not created, not only the one that failed.
        if (ZipArchiver1.CancelFlag && !stopRequested_) {
          // Example: 10 entries, 4 done and 1 failure counted gives max(1, 10 - 4) = 6 failed
          // files.
          FailedFiles = std::max(FailedFiles, ZipArchiver1.FilesTotal - ZipArchiver1.FilesDone);
        }
      }
    }
  } catch (...) {
    // Any error of the run is silent; a joined temporary file stays for a retry.
  }
  // Close runs on every path, including after an exception.
  ZipArchiver1.Close();
  running_ = false;
  // The order sets priority: a stop wins over a password problem, which wins over an unfinished
  // run.
  if (stopRequested_) {
    RunResult = ecCancelled;
  } else if (passwordRefused || RunFailed) {
    RunResult = ecPassword;
  } else if (!finished) {
    RunResult = ecDamaged;
  } else {
    RunResult = FailedFiles > 0 ? ecSomeFilesFailed : ecInstalled;
  }
  // The pages change only now that the run has returned: the Finish page
  // means every file was handled, and no second run can start inside this one.
  if (*RunResult != ecInstalled && *RunResult != ecSomeFilesFailed) {
    ReturnToDestination();
    return;
  }
  // The temporary file is removed only after a whole run; after the other outcomes it stays for a
  // retry.
  RemoveOwnTemporaryFile();
  // Without failures, Label41 keeps the text that ShowArchiveTitleInLabels filled with the title.
  if (FailedFiles > 0) view_.SetText(Control::Label41, FinishedWithErrorsText(FailedFiles));
  ShowPage(Page::Finish);
}

void TDlgMainController::ReturnToDestination() {
  ShowPage(Page::Destination);
  // Installing hid Back and Next, and ShowPage does not show them again for Destination, so they
  // are shown here.
  view_.SetVisible(Control::BtnBack, true);
  view_.SetVisible(Control::btnNext, true);
}

void TDlgMainController::ZipArchiver1OverallProgress(double progress, bool& cancel) {
  // The password's trial decodes one entry: the bar is not the run's then.
  if (!checkingPassword_) view_.SetProgress(RoundHalfEven(progress));
  // Pumping messages here is what lets Cancel and repaints reach the window during the run;
  // OnClick drops every other click.
  view_.ProcessMessages();
  if (stopRequested_) cancel = true;
}

void TDlgMainController::ZipArchiver1Password(std::string& /*newPassword*/, bool& skipFile) {
  // Said once per run; skipFile skips only this entry, and RunFailed later makes the result
  // ecPassword.
  if (!RunFailed) {
    view_.ShowPlainMessage(kWrongPasswordText);
    RunFailed = true;
  }
  skipFile = true;
}

void TDlgMainController::ZipArchiver1ConfirmOverwrite(const std::u16string& sourceFileName,
                                                      const std::u16string& destFileName, bool& confirm) {
  // Only an answer equal to 6 confirms the overwrite; any other answer keeps the existing file.
  confirm = view_.AskOverwrite(destFileName, sourceFileName) == 6;
}

void TDlgMainController::ZipArchiver1ProcessFileFailure() {
  // Counted once per failure; Timer1Timer may raise the count further when the engine cancels the
  // run itself.
  ++FailedFiles;
  view_.ShowFailureBox(kFileFailureText);
}

void TDlgMainController::RemoveOwnTemporaryFile() {
  // Once only: after its removal the name may belong to another copy's file.
  if (state_.TempFile.empty() || temporaryFileRemoved_) return;
  state_.TempFileHold.reset();
  platform::RemoveFile(state_.TempFile);
  temporaryFileRemoved_ = true;
}

// This also covers runs that did not finish, so a temporary file kept for a retry is removed when
// the application ends.
void TDlgMainController::ApplicationEnds() { RemoveOwnTemporaryFile(); }

}  // namespace tolmera::wizard
