/*
 * Shows how far the installer check has come, in a small window without an owner. The window is
 * created hidden and captioned after creation. Each ShowProgress call makes it visible if needed,
 * moves the bar, and dispatches only this window's own queued messages, so it repaints while the
 * check keeps the thread busy.
 */
#include "wizard/win32/check_progress_form.h"

#include <commctrl.h>

#include "wizard/win32/control_ids.h"
#include "ui/win32/window_text.h"

namespace tolmera::wizard::win32 {

using namespace ui::win32;

namespace {

const ControlSpec kControls[] = {
    {ids::CheckLabel, ControlKind::Label, kNoPage, 12, 12, 276, 14, L"Проверка файла установки…"},
    {ids::CheckProgress, ControlKind::ProgressBar, kNoPage, 12, 34, 276, 18},
};

}  // namespace

// Creation failure leaves Handle null; the caption is then skipped, and ShowProgress does nothing.
TCheckProgressForm::TCheckProgressForm(const std::u16string& caption)
    : DialogForm(nullptr, {.className = ids::kCheckProgressFormClass,
                           .caption = L"",
                           .clientWidth = 300,
                           .clientHeight = 66,
                           .controls = kControls}) {
  if (Handle()) SetText(Handle(), caption);
}

void TCheckProgressForm::ShowProgress(int percent) {
  if (!Handle()) return;
  if (!IsWindowVisible(Handle())) ShowWindow(Handle(), SW_SHOWNORMAL);
  // The progress bar's default range is 0 to 100, so `percent` maps directly.
  SendMessageW(Item(ids::CheckProgress), PBM_SETPOS, static_cast<WPARAM>(percent), 0);
  // The check runs on this thread: only painting and the window's own
  // messages are let through here.
  MSG message;
  while (PeekMessageW(&message, Handle(), 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  // Forces any pending paint now rather than waiting for the next message loop.
  UpdateWindow(Handle());
}

}  // namespace tolmera::wizard::win32
