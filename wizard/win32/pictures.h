// The wizard's pictures, painted with GDI at the size they are shown, so they
// stay sharp at any DPI. Shapes are drawn at four times the target resolution
// and averaged down, which smooths their edges.
#pragma once

#include <windows.h>

namespace tolmera::wizard::win32 {

enum class Picture {
  WhitePanel,    // a plain white background
  HeaderPanel,   // white, with an etched line along its bottom edge
  WelcomeBanner, // the tall picture of the Welcome page: box and arrow
  FinishBanner,  // the tall picture of the Finish page: box and check mark
  HeaderEmblem,  // the small picture of the inner pages' header
  Folder,        // a folder, beside the destination text
  AppIcon,       // the application's icon, stretched
};

// Paints `picture` to fill `bounds` of `dc`.
void PaintPicture(HDC dc, const RECT& bounds, Picture picture);

}  // namespace tolmera::wizard::win32
