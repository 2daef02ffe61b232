/*
 * Implements the label window class. LabelProc keeps the font handle from WM_SETFONT in
 * GWLP_USERDATA and repaints when the text, font or enabled state changes. Paint fills the client
 * area with the brush the parent returns for WM_CTLCOLORSTATIC and draws the text after its line
 * breaks are normalized. The kLabelOneLine bit, read from GWL_STYLE, picks one line with a path
 * ellipsis; otherwise the text wraps inside a slightly narrowed rectangle. OneLineTextSize
 * measures with the same font and single-line flags that Paint uses, so a label sized by it fits
 * its one-line text.
 */
#include "ui/win32/label.h"

#include <algorithm>

#include "ui/win32/gdi.h"
#include "ui/win32/window_class.h"
#include "ui/win32/window_text.h"

namespace tolmera::ui::win32 {

namespace {

// Only CR and LF count as breaks; other control characters pass through NormalizeLineBreaks
// unchanged.
bool IsBreak(wchar_t c) { return c == L'\r' || c == L'\n'; }

// Paint and OneLineTextSize share these flags, so measured and drawn sizes agree; DT_NOPREFIX
// keeps an ampersand from being drawn as an underline marker.
constexpr UINT kOneLineFormat = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX;

// A zero GWLP_USERDATA, before any WM_SETFONT or after one with a null font, falls back to the
// stock GUI font.
HGDIOBJ LabelFont(HWND window) {
  const auto font = reinterpret_cast<HFONT>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT);
}

bool IsOneLine(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & kLabelOneLine) != 0; }

void Paint(HWND window) {
  const PaintScope paint(window);
  const HDC dc = paint.Dc();
  RECT client;
  GetClientRect(window, &client);

  // The parent chooses colours and background, as it does for a static control.
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(GetParent(window), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)));
  // A null answer from the parent falls back to the button-face system brush, which is never
  // deleted here.
  FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));

  const SelectGuard selectFont(dc, LabelFont(window));
  SetBkMode(dc, TRANSPARENT);
  // Only the disabled state sets a colour; otherwise the colour the parent may have set on this DC
  // while answering WM_CTLCOLORSTATIC stays.
  if (!IsWindowEnabled(window)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const std::wstring text = NormalizeLineBreaks(WindowTextW(window));
  if (IsOneLine(window)) {
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client, kOneLineFormat | DT_PATH_ELLIPSIS);
    return;
  }
  // Lines break a little short of the right edge: a renderer may draw a line
  // somewhat wider than it measures it (Wine's substitutes for Tahoma do), and
  // the last glyph must not be cut off.
  RECT wrap = client;
  // Example: a 400-pixel-wide client loses 10 pixels (400 / 40); any client under 80 pixels wide
  // loses the minimum of 2.
  wrap.right -= std::max<LONG>(2, (client.right - client.left) / 40);
  // DT_NOCLIP lets glyphs run into the margin kept at the right instead of being clipped at the
  // narrowed edge.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &wrap,
            DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
}

LRESULT CALLBACK LabelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the background
    case WM_SETFONT:
      // The label never deletes this font; whoever sent it must keep it alive while the label uses
      // it.
      SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
      // LOWORD(lParam) is WM_SETFONT's redraw flag.
      if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return GetWindowLongPtrW(window, GWLP_USERDATA);
    case WM_SETTEXT: {
      // The default handler stores the text first, so the repaint requested next reads the new
      // text.
      const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case WM_ENABLE:
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_NCHITTEST:
      // HTTRANSPARENT passes mouse input to the window beneath in the same thread.
      return HTTRANSPARENT;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

SIZE OneLineTextSize(HWND label) {
  const WindowDc dc(label);
  const SelectGuard selectFont(dc.Get(), LabelFont(label));
  const std::wstring text = NormalizeLineBreaks(WindowTextW(label));
  RECT bounds{};
  DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &bounds, kOneLineFormat | DT_CALCRECT);
  return SIZE{bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// Example: "a\r\nb\n\nc" gives "a\nb\n\nc": the differing pair "\r\n" folds to one break, while
// "\n\n" stays two because both characters are the same.
std::wstring NormalizeLineBreaks(const std::wstring& text) {
  std::wstring result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsBreak(text[i])) {
      result += text[i];
      continue;
    }
    // A pair of two different break characters is one break.
    if (i + 1 < text.size() && IsBreak(text[i + 1]) && text[i + 1] != text[i]) ++i;
    result += L'\n';
  }
  return result;
}

void RegisterLabelClass(HINSTANCE instance) {
  RegisterWindowClass(instance, {.name = kLabelClass, .procedure = LabelProc, .style = CS_HREDRAW | CS_VREDRAW});
}

}  // namespace tolmera::ui::win32
