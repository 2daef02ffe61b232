/*
 * Turns a table of ControlSpecs into child windows and keeps them in step with it. Create makes
 * the windows hidden, in table order; Layout scales their bounds and fonts for a DPI; ShowPage and
 * SetVisible decide what is shown through Apply; SurfaceBrush answers the colour messages.
 * windows_ and visible_ are indexed like specs_, so Create must run before any other call, and
 * lookups by id scan the table and take the first match.
 */
#include "ui/win32/form.h"

#include <commctrl.h>

#include "ui/win32/dpi.h"
#include "ui/win32/label.h"
#include "ui/win32/picture_control.h"

namespace tolmera::ui::win32 {

namespace {

struct WindowKind {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

// Create adds WS_CHILD, WS_CLIPSIBLINGS and the group style to the style given here.
WindowKind KindOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
      return {kLabelClass, 0, 0};
    case ControlKind::LineLabel:
      return {kLabelClass, kLabelOneLine, 0};
    case ControlKind::Picture:
    case ControlKind::Panel:
      return {kPictureClass, 0, 0};
    case ControlKind::Bevel:
      return {WC_STATICW, SS_ETCHEDHORZ, 0};
    case ControlKind::Button:
      return {WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0};
    case ControlKind::Edit:
      return {WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ControlKind::PasswordEdit:
      return {WC_EDITW, ES_AUTOHSCROLL | ES_PASSWORD | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ControlKind::Memo:
      return {WC_EDITW, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ControlKind::RadioButton:
      return {WC_BUTTONW, BS_AUTORADIOBUTTON | WS_TABSTOP, 0};
    case ControlKind::CheckBox:
      return {WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, 0};
    case ControlKind::ProgressBar:
      return {PROGRESS_CLASSW, 0, 0};
    case ControlKind::ComboBox:
      return {WC_COMBOBOXW, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0};
  }
  // A value outside the enum falls back to a plain label.
  return {kLabelClass, 0, 0};
}

}  // namespace

void FormControls::Create(HWND parent) {
  // The controls are created with the parent's module instance.
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  // Clearing both vectors keeps them parallel to specs_ if Create runs again.
  windows_.clear();
  visible_.clear();
  for (size_t i = 0; i < specs_.size(); ++i) {
    const ControlSpec& spec = specs_[i];
    const WindowKind kind = KindOf(spec.kind);
    // For the kinds Radio, Radio, CheckBox, Radio, indices 0, 2 and 3 get WS_GROUP and index 1
    // continues the group of 0, so any other control ends a group.
    const bool continuesGroup = spec.kind == ControlKind::RadioButton && i > 0 &&
                                specs_[i - 1].kind == ControlKind::RadioButton;
    // WS_VISIBLE is absent, so every control starts hidden until Apply shows it.
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | kind.style | (continuesGroup ? 0 : WS_GROUP);
    // The bounds are in 96-DPI units until Layout rescales them; the table id goes in as the
    // child's control id.
    const HWND window = CreateWindowExW(kind.exStyle, kind.className, spec.text, style, spec.left, spec.top, spec.width,
                                        spec.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)),
                                        instance, nullptr);
    if (spec.kind == ControlKind::Picture || spec.kind == ControlKind::Panel) SetPicture(window, spec.picture);
    if (spec.kind == ControlKind::ComboBox) SetWindowTextW(window, spec.text);
    windows_.push_back(window);
    visible_.push_back(spec.visible);
  }
  // Runs after every control exists, so each panel goes below controls that come after it in the
  // table as well; later panels end up below earlier ones.
  for (size_t i = 0; i < specs_.size(); ++i) {
    if (specs_[i].kind == ControlKind::Panel) SetWindowPos(windows_[i], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // With page_ reset, paged controls stay hidden until ShowPage, while controls outside pages show
  // if their Visible flag is set.
  page_ = kNoPage;
  for (size_t i = 0; i < specs_.size(); ++i) Apply(i);
}

void FormControls::Layout(UINT dpi) {
  // One new font per role is built into a local array, so the old fonts in fonts_ remain while the
  // controls are switched over.
  std::array<Font, static_cast<size_t>(FontRole::Count)> fonts;
  for (size_t role = 0; role < fonts.size(); ++role) {
    const FontSpec& spec = fontSpecs_[role];
    fonts[role] = MakeFont(spec.face, spec.points, spec.bold, dpi);
  }
  for (size_t i = 0; i < specs_.size(); ++i) {
    const ControlSpec& spec = specs_[i];
    const RECT bounds = ScaleBounds(spec.left, spec.top, spec.width, spec.height, dpi);
    // FALSE skips the redraw here, since one redraw of the whole window follows.
    SendMessageW(windows_[i], WM_SETFONT, reinterpret_cast<WPARAM>(fonts[static_cast<size_t>(spec.font)].Get()), FALSE);
    SetWindowPos(windows_[i], nullptr, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The controls use the new fonts now; the old ones may go.
  fonts_.swap(fonts);
  // With no controls there is no parent to find.
  if (!windows_.empty()) {
    RedrawWindow(GetParent(windows_.front()), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

HWND FormControls::Item(int id) const {
  const int index = IndexOf(id);
  // An unknown id gives nullptr.
  return index < 0 ? nullptr : windows_[static_cast<size_t>(index)];
}

// Controls outside pages are not re-applied, so their visibility does not change.
void FormControls::ShowPage(int page) {
  page_ = page;
  for (size_t i = 0; i < specs_.size(); ++i) {
    if (specs_[i].page != kNoPage) Apply(i);
  }
}

// An unknown id is ignored. The flag is stored even while the control's page is hidden, so it
// takes effect when that page is shown.
void FormControls::SetVisible(int id, bool visible) {
  const int index = IndexOf(id);
  if (index < 0) return;
  visible_[static_cast<size_t>(index)] = visible;
  Apply(static_cast<size_t>(index));
}

HBRUSH FormControls::SurfaceBrush(HWND control, HDC dc) const {
  // A control that is not in the table (index -1) is drawn on the face colour.
  const int index = IndexOf(GetDlgCtrlID(control));
  const bool white = index >= 0 && specs_[static_cast<size_t>(index)].surface == Surface::White;
  SetTextColor(dc, GetSysColor(white ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
  SetBkColor(dc, white ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
  // Both are shared system brushes that the caller does not delete.
  return white ? static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)) : GetSysColorBrush(COLOR_BTNFACE);
}

int FormControls::IndexOf(int id) const {
  for (size_t i = 0; i < specs_.size(); ++i) {
    if (specs_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

void FormControls::Apply(size_t index) const {
  const ControlSpec& spec = specs_[index];
  const bool onShownPage = spec.page == kNoPage || spec.page == page_;
  // SW_SHOWNA shows the control without activating it.
  ShowWindow(windows_[index], visible_[index] && onShownPage ? SW_SHOWNA : SW_HIDE);
}

}  // namespace tolmera::ui::win32
