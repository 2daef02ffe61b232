// Conversions between the container's Windows-1251 texts and the view's UTF-16.
#pragma once

#include <string>
#include <string_view>

#include "platform/text.h"

namespace tolmera::wizard {

inline std::u16string From1251(std::string_view text) {
  return platform::CodePageToUtf16(text, platform::kCodePage1251);
}

inline std::string To1251(std::u16string_view text) {
  return platform::Utf16ToCodePage(text, platform::kCodePage1251);
}

}  // namespace tolmera::wizard
