// The wizard's pictures, painted with GDI at the size they are shown, so they
// stay sharp at any DPI. Shapes are drawn at four times the target resolution
// and averaged down, which smooths their edges.
#pragma once

#include <windows.h>

namespace tolmera::wizard::win32 {

// Each paints one picture to fill `bounds` of `dc` (a ui::win32::PicturePainter).
void PaintHeaderPanel(HDC dc, const RECT& bounds);    // white, with an etched line along its bottom edge
void PaintWelcomeBanner(HDC dc, const RECT& bounds);  // the tall picture of the Welcome page: box and arrow
void PaintFinishBanner(HDC dc, const RECT& bounds);   // the tall picture of the Finish page: box and check mark
void PaintHeaderEmblem(HDC dc, const RECT& bounds);   // the small picture of the inner pages' header
void PaintFolder(HDC dc, const RECT& bounds);         // a folder, beside the destination text
void PaintAppIcon(HDC dc, const RECT& bounds);        // the application's icon, stretched

}  // namespace tolmera::wizard::win32
