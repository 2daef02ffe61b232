/*
 * Builds the dialog that asks whether to replace a file, from a fixed control table, and lays it
 * out again each time it is activated or its DPI changes. SetFiles fills the two path labels.
 * FormActivate and OnDpiLayout both lead to Arrange, which sizes the labels to their texts and
 * passes the measured widths to LayOutOverwriteForm. It then applies the returned Label2 width,
 * button positions and dialog width, and keeps the dialog inside the work area of its monitor.
 * Each button ends the modal loop with its own result.
 */
#include "wizard/win32/overwrite_form.h"

#include <algorithm>

#include "wizard/overwrite_layout.h"
#include "wizard/win32/control_ids.h"
#include "ui/win32/dpi.h"
#include "ui/win32/label.h"
#include "ui/win32/window_text.h"

namespace tolmera::wizard::win32 {

using namespace ui::win32;

namespace {

// Design client size. Arrange keeps only the height: the width is replaced by the width the layout
// computes.
constexpr int kClientWidth = 247;
constexpr int kClientHeight = 119;
// The design position on the screen (not centred).
constexpr POINT kDesignPosition = {633, 358};
// Labels do not reach closer than this to the dialog's right edge.
constexpr int kRightMargin = 8;

// Label sizes are design-time placeholders: FormActivate sizes the labels to their texts.
const ControlSpec kControls[] = {
    {ids::OverwriteLabel1, ControlKind::LineLabel, kNoPage, 8, 8, 100, 13, L"Заменить файл"},
    {ids::OverwriteLabel2, ControlKind::LineLabel, kNoPage, 25, 24, 100, 13},
    {ids::OverwriteLabel3, ControlKind::LineLabel, kNoPage, 8, 40, 100, 13, L"на"},
    {ids::OverwriteLabel4, ControlKind::LineLabel, kNoPage, 25, 56, 100, 13},
    {ids::OverwriteButton1, ControlKind::Button, kNoPage, 8, 80, 75, 25, L"Заменить"},
    {ids::OverwriteButton2, ControlKind::Button, kNoPage, 88, 80, 75, 25, L"Отмена"},
};

// Converts the control's screen rectangle to its parent's client coordinates. The RECT is passed
// to MapWindowPoints as two POINTs, hence the count of 2.
RECT BoundsInParent(HWND control) {
  RECT bounds;
  GetWindowRect(control, &bounds);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

// Negative widths become 0. This can happen when Label4 has no room left inside the client area.
void Resize(HWND control, int width, int height) {
  SetWindowPos(control, nullptr, 0, 0, std::max(width, 0), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Moves the control horizontally only; its top and size stay as they are.
void MoveLeftTo(HWND control, int left) {
  const RECT bounds = BoundsInParent(control);
  SetWindowPos(control, nullptr, left, bounds.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

}  // namespace

TOverwriteForm::TOverwriteForm(HWND owner)
    : DialogForm(owner, {.className = ids::kOverwriteFormClass,
                         .caption = L"Tolmera",
                         .clientWidth = kClientWidth,
                         .clientHeight = kClientHeight,
                         .controls = kControls}) {}

// The labels are resized only in Arrange, so texts set after activation keep the old label sizes
// until the next layout.
void TOverwriteForm::SetFiles(const std::u16string& existingFile, const std::u16string& entryName) {
  SetText(Item(ids::OverwriteLabel2), existingFile);
  SetText(Item(ids::OverwriteLabel4), entryName);
}

void TOverwriteForm::FormActivate() { Arrange(kDesignPosition); }

// Lays the dialog out from its current top-left corner, so a DPI change does not send it back to
// the design position. The Scale values are recomputed at the new DPI.
void TOverwriteForm::OnDpiLayout() {
  RECT bounds;
  GetWindowRect(Handle(), &bounds);
  Arrange({bounds.left, bounds.top});
}

void TOverwriteForm::Arrange(POINT position) {
  const HWND window = Handle();
  // Without a window there is nothing to measure, so Arrange does nothing.
  if (!window) return;
  const UINT dpi = Dpi();

  // Labels size themselves to their texts.
  for (int id : {ids::OverwriteLabel1, ids::OverwriteLabel2, ids::OverwriteLabel3, ids::OverwriteLabel4}) {
    const SIZE text = OneLineTextSize(Item(id));
    Resize(Item(id), text.cx, text.cy);
  }

  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  // The work area comes from the monitor under the wanted corner. When that point is on no
  // monitor, the primary monitor is used.
  GetMonitorInfoW(MonitorFromPoint(position, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& workArea = monitor.rcWork;

  const HWND label2 = Item(ids::OverwriteLabel2);
  const HWND button1 = Item(ids::OverwriteButton1);
  const HWND button2 = Item(ids::OverwriteButton2);
  // Label2's width after its text resize is what the layout widens the dialog to.
  const RECT label2Bounds = BoundsInParent(label2);
  // Margin and minimum width are design pixels scaled to the current DPI. The work area's width
  // caps the dialog.
  const OverwriteLayout layout = LayOutOverwriteForm({.label2Width = Width(label2Bounds),
                                                      .button1Width = Width(BoundsInParent(button1)),
                                                      .button2Width = Width(BoundsInParent(button2)),
                                                      .margin = Scale(50, dpi),
                                                      .minimumWidth = Scale(255, dpi),
                                                      .maximumWidth = Width(workArea)});
  Resize(label2, layout.label2Width, Height(label2Bounds));
  MoveLeftTo(button1, layout.button1Left);
  MoveLeftTo(button2, layout.button2Left);

  // The dialog: its new width, its design height, inside the work area.
  const int height = WindowSizeForClient(kClientWidth, kClientHeight, Style(), ExStyle(), dpi).cy;
  // The std::max keeps clamp's upper bound from falling below its lower bound. Example: a
  // 1920-wide work area, a 300-wide dialog and x = 1800 give a bound of 1620, so left = 1620. A
  // dialog wider than the work area gets left = workArea.left.
  const int left = std::clamp<int>(position.x, workArea.left, std::max<int>(workArea.left, workArea.right - layout.formWidth));
  const int top = std::clamp<int>(position.y, workArea.top, std::max<int>(workArea.top, workArea.bottom - height));
  SetWindowPos(window, nullptr, left, top, layout.formWidth, height, SWP_NOZORDER | SWP_NOACTIVATE);

  // Label4's width plays no part in the layout; it is only kept inside the dialog.
  RECT client;
  GetClientRect(window, &client);
  const HWND label4 = Item(ids::OverwriteLabel4);
  const RECT label4Bounds = BoundsInParent(label4);
  // Label4's right edge stays a scaled kRightMargin from the client edge. Example at 96 DPI:
  // client.right 400 and left 25 allow at most 367. A negative room becomes width 0 in Resize.
  Resize(label4, std::min<int>(Width(label4Bounds), client.right - label4Bounds.left - Scale(kRightMargin, dpi)),
         Height(label4Bounds));
}

// Other ids, such as the close box's, are not handled here.
void TOverwriteForm::OnButton(int id) {
  if (id == ids::OverwriteButton1) EndWithResult(kModalResultYes);
  if (id == ids::OverwriteButton2) EndWithResult(kModalResultNo);
}

}  // namespace tolmera::wizard::win32
