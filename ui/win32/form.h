// A window's controls as a table: what each control is, where it sits in
// 96-DPI units, its design-time text, font and background, and the page it
// belongs to. FormControls creates the child windows from the table, places
// them for a DPI, and shows the controls of one page at a time.
#pragma once

#include <windows.h>

#include <array>
#include <span>
#include <vector>

#include "ui/win32/gdi.h"
#include "ui/win32/picture_control.h"

namespace tolmera::ui::win32 {

enum class ControlKind {
  Label,
  LineLabel,  // a one-line label (kLabelOneLine), sized to its text by the dialog that holds it
  Picture,
  Panel,  // a picture that lies below all other controls: a page's background
  Bevel,
  Button,
  Edit,
  PasswordEdit,
  Memo,
  RadioButton,
  CheckBox,
  ProgressBar,
  ComboBox,
};

// The fonts of a window; the table names them by role.
enum class FontRole { Normal, Bold, Heading, Count };

// What a control is drawn on: the page's face colour or a white panel.
enum class Surface { Face, White };

inline constexpr int kNoPage = -1;  // a control outside the pages (the button row)

struct ControlSpec {
  int id;
  ControlKind kind;
  int page;  // the page the control belongs to, or kNoPage
  int left, top, width, height;
  const wchar_t* text = L"";
  FontRole font = FontRole::Normal;
  Surface surface = Surface::Face;
  PicturePainter picture = nullptr;  // Picture and Panel only; nullptr is plain white
  bool visible = true;                    // the design-time Visible property
};

struct FontSpec {
  const wchar_t* face;
  int points;
  bool bold;
};

using FontSpecs = std::array<FontSpec, static_cast<size_t>(FontRole::Count)>;

class FormControls {
 public:
  FormControls(std::span<const ControlSpec> specs, const FontSpecs& fonts) : specs_(specs), fontSpecs_(fonts) {}
  FormControls(const FormControls&) = delete;
  FormControls& operator=(const FormControls&) = delete;

  // Creates every control as a hidden child of `parent`; Layout and ShowPage
  // then place and show them. Radio buttons that follow each other form one
  // group; the white panels lie below all other controls.
  void Create(HWND parent);

  // Places and sizes the controls and gives them their fonts for `dpi`.
  void Layout(UINT dpi);

  HWND Item(int id) const;

  // Shows the controls of `page` whose Visible property is set, hides the
  // other pages' controls, and leaves the controls outside pages alone.
  void ShowPage(int page);
  int ActivePage() const { return page_; }

  // The Visible property: a page's control is shown only while its page is.
  void SetVisible(int id, bool visible);

  // The answer to WM_CTLCOLORSTATIC / WM_CTLCOLORBTN for `control`: sets the
  // colours of `dc` and returns the brush of the control's surface.
  HBRUSH SurfaceBrush(HWND control, HDC dc) const;

 private:
  int IndexOf(int id) const;
  void Apply(size_t index) const;

  std::span<const ControlSpec> specs_;
  FontSpecs fontSpecs_;
  std::array<Font, static_cast<size_t>(FontRole::Count)> fonts_;
  std::vector<HWND> windows_;  // parallel to specs_
  std::vector<bool> visible_;  // parallel to specs_
  int page_ = kNoPage;
};

}  // namespace tolmera::ui::win32
