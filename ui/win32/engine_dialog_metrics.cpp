/*
 * Measures text in the small dialogs' text font at 96 DPI, using a screen device context that
 * holds that font only while one call runs. WrappedTextSize has DrawTextW compute the wrapped
 * rectangle without drawing anything, and DialogBaseUnits averages the widths of the 52 letters.
 */
#include "ui/win32/engine_dialog_metrics.h"

#include "ui/win32/dialog_form.h"
#include "ui/win32/dpi.h"
#include "ui/win32/gdi.h"

namespace tolmera::ui::win32 {

namespace {

// A screen device context with the dialog font selected, for its lifetime.
class MeasuringContext {
 public:
  // Members start in declaration order (dc_, font_, previous_), so the DC exists before the font
  // is selected into it; reordering the fields would select a font not yet made.
  MeasuringContext()
      : dc_(GetDC(nullptr)),
        font_(MakeFont(kDialogTextFont.face, kDialogTextFont.points, kDialogTextFont.bold, kDesignDpi)),
        previous_(SelectObject(dc_, font_.Get())) {}
  MeasuringContext(const MeasuringContext&) = delete;
  MeasuringContext& operator=(const MeasuringContext&) = delete;
  // The old object goes back into the DC before the DC is released, so the DC is never returned
  // with this font still selected; font_ itself is destroyed after this body.
  ~MeasuringContext() {
    SelectObject(dc_, previous_);
    ReleaseDC(nullptr, dc_);
  }
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
  Font font_;
  HGDIOBJ previous_;
};

}  // namespace

SIZE WrappedTextSize(const std::wstring& text, int maxWidth) {
  const MeasuringContext dc;
  // With DT_CALCRECT, DrawTextW does not draw: it wraps at the given right edge and sets bottom to
  // the height the lines need, and widens right when one word is longer than maxWidth.
  RECT bounds = {0, 0, maxWidth, 0};
  DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &bounds,
            DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

SIZE DialogBaseUnits() {
  static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const MeasuringContext dc;
  SIZE size{};
  // size.cx / 26 is twice the average width: for 338 pixels it gives 13, and (13 + 1) / 2 = 7
  // rounds the average of 6.5 up.
  GetTextExtentPoint32W(dc.Get(), kLetters, 52, &size);
  // The average rounded to the nearest whole pixel.
  return {(size.cx / 26 + 1) / 2, size.cy};
}

}  // namespace tolmera::ui::win32
