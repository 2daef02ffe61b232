/*
 * Creates a hidden popup dialog whose window procedure reaches this object, lays out its controls
 * for the window's DPI and centres it; ShowModal then runs its own message loop. Ending goes
 * through EndWithResult, which sets modalResult_ and posts WM_NULL so that a loop blocked in
 * GetMessageW wakes up and sees the result. Cancel clicks, Escape and the close box lead there,
 * and other button clicks go to OnButton. The destructor destroys the window.
 */
#include "ui/win32/dialog_form.h"

#include "ui/win32/disabled_windows.h"
#include "ui/win32/dpi.h"
#include "ui/win32/form_messages.h"
#include "ui/win32/label.h"
#include "ui/win32/picture_control.h"
#include "ui/win32/window_binding.h"
#include "ui/win32/window_class.h"

namespace tolmera::ui::win32 {

namespace {

// A fixed dialog frame with a caption and a close box.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

const FontSpecs kFonts = {{
    kDialogTextFont,
    {L"MS Sans Serif", 8, true},
    {L"MS Sans Serif", 8, true},
}};

}  // namespace

DialogForm::DialogForm(HWND owner, const Design& design) : controls_(design.controls, kFonts) {
  // Classes are registered on the owner's module instance, or on the executable's when there is no
  // owner.
  const auto instance =
      owner ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)) : GetModuleHandleW(nullptr);
  RegisterLabelClass(instance);
  RegisterPictureClass(instance);
  RegisterWindowClass(instance, {.name = design.className,
                                 .procedure = WindowProc,
                                 .background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)});
  // The returned handle is not kept: window_ is set by WindowProc once it finds this object, which
  // is passed here as the creation parameter.
  CreateWindowExW(kExStyle, design.className, design.caption, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                  design.clientWidth, design.clientHeight, owner, nullptr, instance, this);
  if (!window_) return;
  controls_.Create(window_);
  dpi_ = WindowDpi(window_);
  controls_.Layout(dpi_);
  // The window is sized only after layout, from the 96-DPI client size scaled to dpi_.
  const SIZE size = WindowSizeForClient(design.clientWidth, design.clientHeight, kStyle, kExStyle, dpi_);
  RECT ownerBounds{};
  if (owner) {
    GetWindowRect(owner, &ownerBounds);
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &ownerBounds, 0);
  }
  // Centring example: an owner spanning 100 to 900 and a dialog 400 wide give a left edge of (100
  // + 900 - 400) / 2 = 300.
  SetWindowPos(window_, nullptr, (ownerBounds.left + ownerBounds.right - size.cx) / 2,
               (ownerBounds.top + ownerBounds.bottom - size.cy) / 2, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

DialogForm::~DialogForm() {
  if (window_) DestroyWindow(window_);
}

DWORD DialogForm::Style() const { return kStyle; }
DWORD DialogForm::ExStyle() const { return kExStyle; }

int DialogForm::ShowModal(const std::function<bool()>& endRequested) {
  modalResult_ = 0;
  // A missing endRequested counts as never asking to end.
  const auto ended = [&] { return endRequested && endRequested(); };
  if (!window_ || ended()) return kModalResultCancel;
  {
    const ThreadWindowsDisabled others(window_);
    ShowWindow(window_, SW_SHOW);
    MSG message;
    while (modalResult_ == 0) {
      if (ended()) {
        modalResult_ = kModalResultCancel;
        break;
      }
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0 || got == -1) {
        // GetMessageW consumes WM_QUIT, so its exit code is posted again; a result of -1 is an
        // error and also cancels the dialog.
        if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
        modalResult_ = kModalResultCancel;
        break;
      }
      // IsDialogMessageW handles Tab navigation and turns Escape into an IDCANCEL command and
      // Enter into the default button's command.
      if (IsDialogMessageW(window_, &message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // The owner is enabled again before the dialog hides, so that it is the
  // window that becomes active.
  ShowWindow(window_, SW_HIDE);
  return modalResult_;
}

void DialogForm::EndWithResult(int modalResult) {
  modalResult_ = modalResult;
  if (window_) PostMessageW(window_, WM_NULL, 0, 0);
}

LRESULT CALLBACK DialogForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = BoundInstance<DialogForm>(window, message, lParam);
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  self->window_ = window;
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT DialogForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Only button clicks count; every other control notification gets 0 and nothing else.
      if (HIWORD(wParam) != BN_CLICKED) return 0;
      if (LOWORD(wParam) == IDCANCEL) {
        EndWithResult(kModalResultCancel);
      } else {
        OnButton(LOWORD(wParam));
      }
      return 0;
    case WM_DPICHANGED:
      HandleFormMessage({window_, controls_, focus_}, message, wParam, lParam);
      // The new DPI is stored after the form handler has run and before OnDpiLayout, so subclasses
      // read the new value through Dpi().
      dpi_ = LOWORD(wParam);
      OnDpiLayout();
      return 0;
    case WM_CLOSE:
      EndWithResult(kModalResultCancel);
      return 0;
    default:
      return HandleFormMessage({window_, controls_, focus_}, message, wParam, lParam);
  }
}

}  // namespace tolmera::ui::win32
