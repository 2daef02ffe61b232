// The wizard's window as the portable code sees it. The start-up sequence and
// the controller talk only to this interface; wizard/win32/ implements it with
// real windows, and the native tests with a recording fake.
//
// Texts cross this interface as UTF-16; the container's Windows-1251 texts are
// converted before they reach the view.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tolmera::wizard {

// The pages of PcMain, numbered as the window names them (there is no page 3).
enum class Page { Welcome = 0, Agreement = 1, Destination = 2, Installing = 4, Finish = 5 };

// Controls whose text, visibility or state the portable code addresses.
enum class Control {
  // The main window TDlgMain.
  Caption,  // the window's own caption
  BtnBack,
  btnNext,
  btnDone,
  BtnCancel,
  Label25,
  Label26,
  Label27,
  Label28,
  Label29,
  Label30,
  Label2,
  Memo1,
  RadioButton1,
  RadioButton2,
  Label31,
  Label32,
  Label33,
  Label34,
  EndDirEdit,
  BtnBrows,
  Label37,
  Label38,
  Gauge2,
  Label40,
  Label41,
  Label42,
  Label43,
  CheckBox1,
  // The language dialog TChoiceLangForm.
  LangCaption,
  LangLabel1,
  LangComboBox1,
  LangButton1,
  LangButton2,
};

class WizardView {
 public:
  virtual ~WizardView() = default;

  // Makes `page` the one page shown.
  virtual void ShowPage(Page page) = 0;
  virtual Page ActivePage() const = 0;

  virtual void SetText(Control control, const std::u16string& text) = 0;
  virtual std::u16string Text(Control control) const = 0;
  virtual void SetVisible(Control control, bool visible) = 0;
  virtual void SetEnabled(Control control, bool enabled) = 0;

  // Creates the language dialog TChoiceLangForm, owned by the window and never
  // shown; its Image1 shows the application's icon. Its texts are then set
  // through the Lang* controls.
  virtual void CreateLanguageDialog() = 0;

  // The start-up error box: the error's text, the application's title as
  // caption, an OK button and the error icon.
  virtual void ShowStartupError(const std::u16string& message) = 0;
  // A plain message dialog without icon: the text, the application's title as
  // caption, an OK button (the missing-part message, the wrong password).
  virtual void ShowPlainMessage(const std::u16string& text) = 0;

  // The installer check's small window: the application's title as caption,
  // "Проверка файла установки…" and a progress bar. Each call shows it (the
  // first creates it) with the bar at `percent` and lets it repaint.
  virtual void ShowCheckProgress(int percent) = 0;
  // Removes the check's window when it was shown; nothing otherwise.
  virtual void CloseCheckProgress() = 0;
  // A warning box: `text`, the application's title as caption, OK, owned by
  // the window, the warning icon.
  virtual void ShowWarning(const std::u16string& text) = 0;

  // Requests the end of the application: it ends when control returns to its
  // message loop, and the window is closed.
  virtual void RequestTerminate() = 0;
  virtual bool TerminateRequested() const = 0;

  // --- What the controller needs besides texts and visibility. ---

  // The user's actions reach the controller through these two callbacks:
  // a click on a button, radio button or check box, and the firing of Timer1.
  std::function<void(Control)> OnClick;
  std::function<void()> OnTimer;

  // The checked state of RadioButton1, RadioButton2 or CheckBox1.
  virtual bool IsChecked(Control control) const = 0;
  // Gauge2's position, 0 to 100.
  virtual void SetProgress(int position) = 0;
  virtual int Progress() const = 0;
  // Timer1: once enabled, OnTimer fires from the message loop after
  // `intervalMs`, and again every interval until it is disabled.
  virtual void SetTimerEnabled(bool enabled, unsigned intervalMs = 1) = 0;
  // Processes the pending window messages (repaints, clicks on Cancel).
  virtual void ProcessMessages() = 0;

  // The overwrite question: a new TOverwriteForm owned by the window, Label2
  // the existing file, Label4 the archive entry, laid out by its activation
  // rule and shown modally. Returns the modal result: 6 replaces. When the
  // end of the application has been requested it closes at once with 2.
  virtual int AskOverwrite(const std::u16string& existingFile, const std::u16string& entryName) = 0;
  // The file-failure box: `text`, caption "Tolmera", OK, owned by the window, no icon.
  virtual void ShowFailureBox(const std::u16string& text) = 0;
  // The archive password, asked in a small modal dialog (masked field, OK and
  // Cancel); empty when the user cancels.
  virtual std::optional<std::u16string> AskPassword() = 0;
  // The shell's folder browser (title, root display name, the folder to
  // preselect and the chosen folder, edit box, files, new-folder button).
  // True when the user chose a folder; `folder` then holds it.
  virtual bool BrowseForFolder(const std::u16string& title, const std::u16string& root, std::u16string& folder,
                               bool showEditBox, bool includeFiles, bool allowNewFolder) = 0;
  // Starts the system's file manager (%WINDIR%\explorer.exe by its full path)
  // with `arguments`, shown normally, without waiting for it.
  virtual void StartFileManager(const std::u16string& arguments) = 0;
  // Closes the window, which ends the application.
  virtual void CloseWindow() = 0;
};

}  // namespace tolmera::wizard
