// The wizard's window as the portable code sees it. The start-up sequence and
// the controller talk only to this interface; wizard/win32/ implements it with
// real windows, and the native tests with a recording fake.
//
// Texts cross this interface as UTF-16; the container's Windows-1251 texts are
// converted before they reach the view.
#pragma once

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

  // Requests the end of the application: it ends when control returns to its
  // message loop, and the window is closed.
  virtual void RequestTerminate() = 0;
};

}  // namespace tolmera::wizard
