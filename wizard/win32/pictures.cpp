/*
 * Paints the wizard's pictures. Shapes given in design units are rasterised by a Canvas at four
 * samples per pixel in each direction and then averaged down. Each public painter picks a design
 * size and a drawing routine, and PaintOnCanvas creates the canvas, draws and presents it. Canvas
 * fills a polygon or an ellipse by clipping to its region and filling one device row at a time
 * with the ramp's colour. Lines use rounded geometric pens. The header panel and the app icon are
 * painted directly with GDI.
 */
#include "wizard/win32/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "ui/win32/gdi.h"
#include "wizard/win32/resource_ids.h"

namespace tolmera::wizard::win32 {

using namespace ui::win32;

namespace {

// A point in design units, before Device scales it to sample pixels.
struct PointF {
  double x;
  double y;
};

// A vertical colour ramp: `top` at design row y0, `bottom` at y1, clamped outside.
struct Ramp {
  // Ramp positions are design-unit rows, compared with the centre of each filled row.
  double y0;
  COLORREF top;
  double y1;
  COLORREF bottom;
};

// Per-channel linear mix, rounded: t = 0 gives a, t = 1 gives b. Example: channel 100 to 200 at t
// = 0.25 gives 125.
COLORREF Mix(COLORREF a, COLORREF b, double t) {
  auto channel = [t](int from, int to) { return static_cast<BYTE>(std::lround(from + (to - from) * t)); };
  return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
             channel(GetBValue(a), GetBValue(b)));
}

// Moves the colour `amount` of the way to white. Example: channel 14 with amount 0.07 gives 14 +
// 241 × 0.07 ≈ 31.
COLORREF Lighten(COLORREF colour, double amount) { return Mix(colour, RGB(255, 255, 255), amount); }

// Both ends hold the same colour, so the row position does not matter.
Ramp Flat(COLORREF colour) { return Ramp{0, colour, 1, colour}; }

// A drawing surface of `kSamples` x the target size in each direction. Shapes
// are given in design units; `Present` averages the samples down to the
// target's pixels and copies them there.
class Canvas {
 public:
  // Sizes below 1 are raised to 1 so the bitmap is never empty. The scales map design units to
  // sample pixels. Example: 164 pixels for 164 design units gives 4 samples per unit.
  Canvas(HDC reference, int width, int height, double designWidth, double designHeight)
      : width_(std::max(width, 1)),
        height_(std::max(height, 1)),
        scaleX_(width_ * kSamples / designWidth),
        scaleY_(height_ * kSamples / designHeight),
        dc_(reference) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_ * kSamples;
    // Top-down rows make bits_ start at the top row, which is how Present indexes it.
    info.bmiHeader.biHeight = -height_ * kSamples;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // When CreateDIBSection fails, bits stays null, Ready reports false, and PaintOnCanvas skips
    // drawing.
    bitmap_.Reset(CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    bits_ = static_cast<const uint32_t*>(bits);
    selectBitmap_.emplace(dc_.Get(), bitmap_.Get());
    // The null pen means no outlines. The DC brush lets SetDCBrushColor change the fill colour for
    // each row without creating brushes.
    SelectObject(dc_.Get(), GetStockObject(NULL_PEN));
    SelectObject(dc_.Get(), GetStockObject(DC_BRUSH));
  }

  bool Ready() const { return bits_ != nullptr; }

  void Polygon(std::initializer_list<PointF> points, const Ramp& ramp) { Polygon(std::vector<PointF>(points), ramp); }

  // Fills the polygon with the vertical ramp.
  void Polygon(const std::vector<PointF>& points, const Ramp& ramp) {
    std::vector<POINT> device;
    for (const PointF& p : points) device.push_back(Device(p));
    // WINDING also fills the self-overlapping parts of a polygon.
    const Region region(CreatePolygonRgn(device.data(), static_cast<int>(device.size()), WINDING));
    RECT box;
    // The region's box limits the row loop, and the clip trims each row to the shape.
    GetRgnBox(region.Get(), &box);
    SelectClipRgn(dc_.Get(), region.Get());
    FillRows(box, ramp);
    SelectClipRgn(dc_.Get(), nullptr);
  }

  void Ellipse(PointF centre, double radiusX, double radiusY, const Ramp& ramp) {
    const POINT a = Device({centre.x - radiusX, centre.y - radiusY});
    const POINT b = Device({centre.x + radiusX, centre.y + radiusY});
    const Region region(CreateEllipticRgn(a.x, a.y, b.x, b.y));
    SelectClipRgn(dc_.Get(), region.Get());
    FillRows(RECT{a.x, a.y, b.x, b.y}, ramp);
    SelectClipRgn(dc_.Get(), nullptr);
  }

  // A line through `points`, `width` design units wide, with round ends.
  void Line(std::initializer_list<PointF> points, double width, COLORREF colour) {
    LOGBRUSH brush{BS_SOLID, colour, 0};
    // The width is scaled by scaleX only and is at least one sample pixel. Example: 0.9 units at
    // scale 4 gives 3.6, rounded to 4.
    const DWORD penWidth = static_cast<DWORD>(std::max(1L, std::lround(width * scaleX_)));
    const Pen pen(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, penWidth, &brush, 0, nullptr));
    const SelectGuard selectPen(dc_.Get(), pen.Get());
    std::vector<POINT> device;
    for (const PointF& p : points) device.push_back(Device(p));
    Polyline(dc_.Get(), device.data(), static_cast<int>(device.size()));
  }

  // Box filter: each kSamples × kSamples block becomes one pixel with its channel averages
  // rounded. Blue sits in the low byte of a 32-bit pixel.
  void Present(HDC target, int left, int top) const {
    if (!Ready()) return;
    std::vector<uint32_t> pixels(static_cast<size_t>(width_) * height_);
    const int stride = width_ * kSamples;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        unsigned sum[3] = {0, 0, 0};
        for (int sy = 0; sy < kSamples; ++sy) {
          // The stride is in pixels, since rows are uint32_t.
          const uint32_t* row = bits_ + static_cast<size_t>(y * kSamples + sy) * stride + x * kSamples;
          for (int sx = 0; sx < kSamples; ++sx) {
            sum[0] += row[sx] & 0xFF;
            sum[1] += (row[sx] >> 8) & 0xFF;
            sum[2] += (row[sx] >> 16) & 0xFF;
          }
        }
        // With 16 samples per pixel, n / 2 = 8 is added before the division so the average rounds
        // to nearest.
        constexpr unsigned n = kSamples * kSamples;
        pixels[static_cast<size_t>(y) * width_ + x] = (sum[0] + n / 2) / n | ((sum[1] + n / 2) / n) << 8 |
                                                      ((sum[2] + n / 2) / n) << 16;
      }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Copied 1:1 at (left, top); no stretching takes place.
    SetDIBitsToDevice(target, left, top, width_, height_, 0, 0, 0, height_, pixels.data(), &info, DIB_RGB_COLORS);
  }

 private:
  // Four samples per axis, 16 per output pixel.
  static constexpr int kSamples = 4;

  // Design units to sample pixels, rounded to nearest.
  POINT Device(PointF p) const { return POINT{std::lround(p.x * scaleX_), std::lround(p.y * scaleY_)}; }

  // Fills the rows of `box` (device units, clipped by the current region)
  // with the colours of `ramp`.
  void FillRows(const RECT& box, const Ramp& ramp) {
    for (int y = box.top; y < box.bottom; ++y) {
      // Row centre in design units. t is clamped to 0..1, and a ramp with y0 == y1 uses its top
      // colour.
      const double designY = (y + 0.5) / scaleY_;
      const double t = ramp.y1 == ramp.y0 ? 0 : std::clamp((designY - ramp.y0) / (ramp.y1 - ramp.y0), 0.0, 1.0);
      SetDCBrushColor(dc_.Get(), Mix(ramp.top, ramp.bottom, t));
      const RECT row{box.left, y, box.right, y + 1};
      // Fills one sample row across the box. The clip region trims it to the shape.
      FillRect(dc_.Get(), &row, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
  }

  int width_;
  int height_;
  double scaleX_;
  double scaleY_;
  MemoryDc dc_;
  Bitmap bitmap_;
  const uint32_t* bits_ = nullptr;
  // This member is declared last, so it is destroyed first and deselects the bitmap before bitmap_
  // and dc_ are released.
  std::optional<SelectGuard> selectBitmap_;
};

// Places a motif drawn in its own units at `origin`, `scale` design units per unit.
struct Placement {
  PointF origin;
  double scale;
  // Example: origin (17, 140) at scale 1.25 maps motif point (52, 116) to (82, 285).
  PointF operator()(double x, double y) const { return {origin.x + x * scale, origin.y + y * scale}; }
};

enum class Accent { Arrow, Check };

// The installer motif: an open box with an arrow going into it, or with a
// check mark above it. Its own units span 0..104 across and 0..120 down.
void DrawBoxMotif(Canvas& canvas, const Placement& at, Accent accent, bool shadow) {
  const COLORREF edge = RGB(58, 86, 140);
  // The outline width scales with the motif.
  const double thin = 0.9 * at.scale;
  // A flat ellipse under the base, spanning the motif's full width.
  if (shadow) canvas.Ellipse(at(52, 116), 50 * at.scale, 7 * at.scale, Flat(RGB(20, 50, 105)));

  // Back flaps, hinged on the two back edges of the opening.
  canvas.Polygon({at(10, 62), at(52, 42), at(42, 20), at(0, 40)}, Ramp{at(0, 20).y, RGB(226, 234, 247), at(0, 62).y, RGB(196, 211, 236)});
  canvas.Polygon({at(52, 42), at(94, 62), at(104, 40), at(62, 20)}, Ramp{at(0, 20).y, RGB(206, 219, 240), at(0, 62).y, RGB(170, 190, 224)});
  canvas.Line({at(0, 40), at(10, 62), at(52, 42), at(42, 20), at(0, 40)}, thin, edge);
  canvas.Line({at(62, 20), at(52, 42), at(94, 62), at(104, 40), at(62, 20)}, thin, edge);
  // The opening.
  canvas.Polygon({at(10, 62), at(52, 42), at(94, 62), at(52, 82)}, Ramp{at(0, 42).y, RGB(22, 42, 82), at(0, 82).y, RGB(50, 82, 138)});

  if (accent == Accent::Arrow) {
    const Ramp orange{at(0, 0).y, RGB(255, 210, 80), at(0, 70).y, RGB(238, 128, 0)};
    const std::vector<PointF> arrow = {at(44, 0), at(60, 0), at(60, 34), at(74, 34), at(52, 66), at(30, 34), at(44, 34)};
    canvas.Polygon(arrow, orange);
    // Repeating arrow[0] closes the outline.
    canvas.Line({arrow[0], arrow[1], arrow[2], arrow[3], arrow[4], arrow[5], arrow[6], arrow[0]}, thin, RGB(176, 92, 0));
  }

  // Front faces.
  canvas.Polygon({at(10, 62), at(52, 82), at(52, 120), at(10, 100)}, Ramp{at(0, 62).y, RGB(240, 245, 252), at(0, 120).y, RGB(198, 212, 236)});
  canvas.Polygon({at(52, 82), at(94, 62), at(94, 100), at(52, 120)}, Ramp{at(0, 62).y, RGB(160, 184, 222), at(0, 120).y, RGB(118, 146, 196)});
  canvas.Line({at(10, 62), at(52, 82), at(94, 62), at(94, 100), at(52, 120), at(10, 100), at(10, 62)}, thin, edge);
  canvas.Line({at(52, 82), at(52, 120)}, thin, edge);

  if (accent == Accent::Check) {
    // The check is drawn last, so it lies over the whole box.
    canvas.Ellipse(at(52, 22), 22 * at.scale, 22 * at.scale, Ramp{at(0, 0).y, RGB(130, 214, 96), at(0, 44).y, RGB(34, 140, 58)});
    canvas.Line({at(41, 22), at(49, 31), at(64, 13)}, 6 * at.scale, RGB(255, 255, 255));
  }
}

// The tall picture on the left of the Welcome and Finish pages: 164 x 315 units.
void DrawBanner(Canvas& canvas, Accent accent) {
  const COLORREF top = RGB(14, 48, 112);
  const COLORREF bottom = RGB(46, 122, 206);
  // Background ramp over the whole banner.
  canvas.Polygon({{0, 0}, {164, 0}, {164, 315}, {0, 315}}, Ramp{0, top, 315, bottom});
  // Two soft light bands across the background.
  canvas.Polygon({{0, 0}, {164, 0}, {164, 70}, {0, 150}}, Ramp{0, Lighten(top, 0.07), 315, Lighten(bottom, 0.07)});
  canvas.Polygon({{0, 250}, {164, 178}, {164, 226}, {0, 298}}, Ramp{0, Lighten(top, 0.05), 315, Lighten(bottom, 0.05)});
  // Scale 1.25 makes the motif 130 units wide, and 82 - 65 = 17 centres it on the 164-unit width.
  // Its bottom lies at 140 + 150 = 290.
  DrawBoxMotif(canvas, Placement{{82 - 52 * 1.25, 140}, 1.25}, accent, true);
}

// 55 x 55 units on white.
void DrawHeaderEmblem(Canvas& canvas) {
  canvas.Polygon({{0, 0}, {55, 0}, {55, 55}, {0, 55}}, Flat(RGB(255, 255, 255)));
  const double scale = 0.44;
  // 0.44 makes the motif 45.76 × 52.8 units, centred with margins of 4.62 and 1.1.
  DrawBoxMotif(canvas, Placement{{(55 - 104 * scale) / 2, (55 - 120 * scale) / 2}, scale}, Accent::Arrow, false);
}

// 22 x 31 units on the page's face colour.
void DrawFolder(Canvas& canvas) {
  // The background uses the system button face colour, matching the page.
  canvas.Polygon({{0, 0}, {22, 0}, {22, 31}, {0, 31}}, Flat(GetSysColor(COLOR_BTNFACE)));
  const COLORREF edge = RGB(170, 116, 20);
  canvas.Polygon({{1, 7}, {8, 7}, {10, 9.5}, {21, 9.5}, {21, 25}, {1, 25}}, Ramp{7, RGB(236, 180, 60), 25, RGB(206, 142, 28)});
  canvas.Polygon({{1, 12.5}, {21, 12.5}, {21, 25}, {1, 25}}, Ramp{12.5, RGB(255, 226, 120), 25, RGB(246, 186, 56)});
  canvas.Line({{1, 7}, {8, 7}, {10, 9.5}, {21, 9.5}, {21, 25}, {1, 25}, {1, 7}}, 0.7, edge);
  canvas.Line({{1, 12.5}, {21, 12.5}}, 0.7, edge);
}

// Paints `draw` on a canvas of `designWidth` x `designHeight` units scaled to `bounds`.
template <typename Draw>
void PaintOnCanvas(HDC dc, const RECT& bounds, int designWidth, int designHeight, Draw draw) {
  // A new canvas is made for each paint, sized to `bounds`, and `dc` serves as the reference for
  // the DIB.
  Canvas canvas(dc, bounds.right - bounds.left, bounds.bottom - bounds.top, designWidth, designHeight);
  if (!canvas.Ready()) return;
  draw(canvas);
  canvas.Present(dc, bounds.left, bounds.top);
}

}  // namespace

// The face colour is filled first, so the icon's transparent parts show it. The icon is loaded at
// the exact target size on each paint and destroyed afterwards. If loading fails, only the fill
// remains.
void PaintAppIcon(HDC dc, const RECT& bounds) {
  FillRect(dc, &bounds, GetSysColorBrush(COLOR_BTNFACE));
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  const auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(TOLMERA_APP_ICON), IMAGE_ICON,
                                                  width, height, LR_DEFAULTCOLOR));
  if (!icon) return;
  DrawIconEx(dc, bounds.left, bounds.top, icon, width, height, 0, nullptr, DI_NORMAL);
  DestroyIcon(icon);
}

void PaintHeaderPanel(HDC dc, const RECT& bounds) {
  FillRect(dc, &bounds, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  RECT line = bounds;
  // The etched line lies inside the bottom edge of `bounds`.
  DrawEdge(dc, &line, EDGE_ETCHED, BF_BOTTOM);
}

void PaintWelcomeBanner(HDC dc, const RECT& bounds) {
  PaintOnCanvas(dc, bounds, 164, 315, [](Canvas& canvas) { DrawBanner(canvas, Accent::Arrow); });
}

void PaintFinishBanner(HDC dc, const RECT& bounds) {
  PaintOnCanvas(dc, bounds, 164, 315, [](Canvas& canvas) { DrawBanner(canvas, Accent::Check); });
}

void PaintHeaderEmblem(HDC dc, const RECT& bounds) { PaintOnCanvas(dc, bounds, 55, 55, DrawHeaderEmblem); }

void PaintFolder(HDC dc, const RECT& bounds) { PaintOnCanvas(dc, bounds, 22, 31, DrawFolder); }

}  // namespace tolmera::wizard::win32
