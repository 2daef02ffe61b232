#include "wizard/win32/choice_lang_form.h"

#include "wizard/win32/control_ids.h"
#include "wizard/win32/dpi.h"
#include "wizard/win32/window_binding.h"
#include "wizard/win32/window_class.h"

namespace tolmera::wizard::win32 {

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;
constexpr int kClientWidth = 291;
constexpr int kClientHeight = 131;
constexpr int kModalResultOk = 1;
constexpr int kModalResultCancel = 2;

const FontSpecs kFonts = {{
    {L"MS Sans Serif", 8, false},
    {L"MS Sans Serif", 8, true},
    {L"MS Sans Serif", 8, true},
}};

const ControlSpec kControls[] = {
    {ids::LangImage1, ControlKind::Picture, kNoPage, 8, 8, 50, 50, L"", FontRole::Normal, Surface::Face, Picture::AppIcon},
    {ids::LangLabel1, ControlKind::Label, kNoPage, 72, 16, 215, 32,
     L"Выберите язык, который будет \r\nиспользоваться в процессе установки:"},
    // The height of a combo box includes its drop-down list.
    {ids::LangComboBox1, ControlKind::ComboBox, kNoPage, 72, 56, 177, 160, L"ComboBox1"},
    {ids::LangButton1, ControlKind::Button, kNoPage, 48, 88, 75, 25, L"Ок"},
    {ids::LangButton2, ControlKind::Button, kNoPage, 160, 88, 75, 25, L"Отмена"},
};

}  // namespace

TChoiceLangForm::TChoiceLangForm(HWND owner) : controls_(kControls, kFonts) {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE));
  RegisterWindowClass(instance, {.name = ids::kLanguageDialogClass,
                                 .procedure = WindowProc,
                                 .background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)});
  CreateWindowExW(kExStyle, ids::kLanguageDialogClass, L"Выбирете язык установки", kStyle, CW_USEDEFAULT,
                  CW_USEDEFAULT, kClientWidth, kClientHeight, owner, nullptr, instance, this);
  if (!window_) return;
  controls_.Create(window_);
  const UINT dpi = WindowDpi(window_);
  controls_.Layout(dpi);
  // Centred over the owner, like a dialog.
  const SIZE size = WindowSizeForClient(kClientWidth, kClientHeight, kStyle, kExStyle, dpi);
  RECT ownerBounds;
  GetWindowRect(owner, &ownerBounds);
  SetWindowPos(window_, nullptr, (ownerBounds.left + ownerBounds.right - size.cx) / 2,
               (ownerBounds.top + ownerBounds.bottom - size.cy) / 2, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

TChoiceLangForm::~TChoiceLangForm() {
  if (window_) DestroyWindow(window_);
}

LRESULT CALLBACK TChoiceLangForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = BoundInstance<TChoiceLangForm>(window, message, lParam);
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  self->window_ = window;
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT TChoiceLangForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return reinterpret_cast<LRESULT>(
          controls_.SurfaceBrush(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)));
    case WM_DPICHANGED:
      OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CLOSE:
      EndWithResult(kModalResultCancel);
      return 0;
    case WM_NCDESTROY: {
      const LRESULT result = DefWindowProcW(window_, message, wParam, lParam);
      window_ = nullptr;
      return result;
    }
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

void TChoiceLangForm::OnCommand(int id, int notification) {
  if (notification != BN_CLICKED) return;
  if (id == ids::LangButton1) EndWithResult(kModalResultOk);
  if (id == ids::LangButton2) EndWithResult(kModalResultCancel);
}

void TChoiceLangForm::OnDpiChanged(UINT dpi, const RECT& suggested) {
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  controls_.Layout(dpi);
}

void TChoiceLangForm::EndWithResult(int modalResult) {
  modalResult_ = modalResult;
  ShowWindow(window_, SW_HIDE);
}

}  // namespace tolmera::wizard::win32
