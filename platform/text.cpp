// The portable half of the text conversions: UTF-8 <-> UTF-16.
#include "platform/text.h"

namespace tolmera::platform {

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Each input byte yields at most one UTF-16 unit (four bytes give two), so the byte count is
  // enough room.
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    char32_t c = *p;
    int extra = 0;
    char32_t min = 0;
    // The lead byte fixes how many continuation bytes follow and the smallest value a sequence of
    // that length may encode.
    if (c < 0x80) {
      extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, c &= 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, c &= 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, c &= 0x07, min = 0x10000;
    } else {
      // A stray continuation byte or a byte from F8 up becomes one U+FFFD and is skipped on its
      // own.
      out += u'\uFFFD';
      ++p;
      continue;
    }
    ++p;
    int i = 0;
    for (; i < extra && p < end && (*p & 0xC0) == 0x80; ++i, ++p) c = (c << 6) | (*p & 0x3F);
    // Rejects truncated, overlong (C0 80 gives 0, below 0x80), out-of-range and surrogate values;
    // the continuation bytes read so far stay consumed and the next byte is parsed afresh.
    if (i < extra || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out += u'\uFFFD';
      continue;
    }
    if (c >= 0x10000) {
      // U+1F600 becomes 0xF600 here, giving the pair D83D DE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  // At most three bytes per unit (a surrogate pair: four for two), written
  // in place and cut to size at the end.
  std::string out(text.size() * 3, '\0');
  char* at = out.data();
  const size_t size = text.size();
  for (size_t i = 0; i < size;) {
    // ASCII goes over eight units at a time while no unit in them is wider.
    if (i + 8 <= size) {
      char16_t wide = 0;
      // The OR of eight units stays below 0x80 only when every one of them is ASCII.
      for (size_t k = 0; k < 8; ++k) wide |= text[i + k];
      if (wide < 0x80) {
        for (size_t k = 0; k < 8; ++k) at[k] = static_cast<char>(text[i + k]);
        at += 8;
        i += 8;
        continue;
      }
    }
    char32_t c = text[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < size && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A lone or reversed surrogate becomes U+FFFD, written as three bytes.
      c = 0xFFFD;
    }
    if (c < 0x80) {
      *at++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *at++ = static_cast<char>(0xC0 | (c >> 6));
      *at++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *at++ = static_cast<char>(0xE0 | (c >> 12));
      *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *at++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *at++ = static_cast<char>(0xF0 | (c >> 18));
      *at++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *at++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  out.resize(static_cast<size_t>(at - out.data()));
  return out;
}

}  // namespace tolmera::platform
