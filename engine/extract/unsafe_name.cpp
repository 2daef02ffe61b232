#include "engine/extract/unsafe_name.h"

#include <array>

namespace tolmera::engine {

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c; }

bool EqualsUpper(std::u16string_view text, std::u16string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (AsciiUpper(text[i]) != upper[i]) return false;
  }
  return true;
}

bool IsDeviceDigit(char16_t c) { return (c >= u'1' && c <= u'9') || c == u'\u00B9' || c == u'\u00B2' || c == u'\u00B3'; }

// Windows maps a component to a device by the part before its first dot,
// with trailing spaces dropped.
bool NamesDevice(std::u16string_view component) {
  std::u16string_view stem = component.substr(0, component.find(u'.'));
  while (!stem.empty() && stem.back() == u' ') stem.remove_suffix(1);
  static constexpr std::array<std::u16string_view, 6> kDevices = {u"CON", u"NUL", u"PRN", u"AUX", u"CONIN$", u"CONOUT$"};
  for (const std::u16string_view device : kDevices) {
    if (EqualsUpper(stem, device)) return true;
  }
  return stem.size() == 4 && (EqualsUpper(stem.substr(0, 3), u"COM") || EqualsUpper(stem.substr(0, 3), u"LPT")) &&
         IsDeviceDigit(stem[3]);
}

// "..", and what Windows trims to it: dots and spaces only, two dots or more.
bool LeadsUp(std::u16string_view component) {
  size_t dots = 0;
  for (const char16_t c : component) {
    if (c == u'.') {
      ++dots;
    } else if (c != u' ') {
      return false;
    }
  }
  return dots >= 2;
}

}  // namespace

bool IsUnsafeEntryName(std::u16string_view name) {
  if (name.find(u':') != std::u16string_view::npos) return true;
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && !IsSeparator(name[i])) continue;
    const std::u16string_view component = name.substr(start, i - start);
    // An empty component between two separators: two in a row.
    if (component.empty() && start > 0 && i < name.size()) return true;
    if (LeadsUp(component) || NamesDevice(component)) return true;
    start = i + 1;
  }
  return false;
}

}  // namespace tolmera::engine
