// The overwrite dialog's activation layout: the dialog is widened to the path
// it shows, and each button is centred under a quarter point of its width
// (Button1 at one quarter, Button2 at three quarters).
#pragma once

#include <climits>

namespace tolmera::wizard {

struct OverwriteLayoutInput {
  int label2Width;   // the width of the existing file's label, as its text needs
  int button1Width;
  int button2Width;
  int margin = 50;          // added to the label's width
  int minimumWidth = 255;   // the dialog is never narrower
  int maximumWidth = INT_MAX;  // nor wider (the screen's work area)
};

struct OverwriteLayout {
  int formWidth;    // the dialog's outer width, borders included
  int label2Width;  // the label's width within that dialog
  int button1Left;  // client coordinates
  int button2Left;
};

// formWidth = max(label2Width + margin, minimumWidth), capped at maximumWidth
// (the label then gets formWidth - margin); button1Left = formWidth / 4 -
// button1Width / 2 and button2Left = 3 * formWidth / 4 - button2Width / 2,
// each rounded to the nearest integer with ties to the even one.
// All lengths are in one unit (pixels at the dialog's DPI).
OverwriteLayout LayOutOverwriteForm(const OverwriteLayoutInput& input);

}  // namespace tolmera::wizard
