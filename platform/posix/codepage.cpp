// Code pages on POSIX: built-in tables, and OEM/ANSI pages that are settings.
#include <atomic>
#include <string>

#include "platform/codepage_tables.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace tolmera::platform {

namespace {
std::atomic<unsigned> oemOverride{0};
std::atomic<unsigned> ansiOverride{0};

const char16_t* TableOrThrow(unsigned codePage) {
  const char16_t* table = CodePageUpperHalf(codePage);
  if (table == nullptr) {
    throw EOSError(u"Code page " + Utf8ToUtf16(std::to_string(codePage)) + u" is not supported");
  }
  return table;
}
}  // namespace

unsigned OemCodePage() {
  const unsigned cp = oemOverride.load();
  return cp != 0 ? cp : 437;
}

unsigned AnsiCodePage() {
  const unsigned cp = ansiOverride.load();
  return cp != 0 ? cp : 1252;
}

void SetOemCodePage(unsigned codePage) { oemOverride = codePage; }
void SetAnsiCodePage(unsigned codePage) { ansiOverride = codePage; }

bool IsCodePageSupported(unsigned codePage) {
  return codePage == kCodePageUtf8 || CodePageUpperHalf(codePage) != nullptr;
}

std::u16string CodePageToUtf16(std::string_view bytes, unsigned codePage) {
  if (codePage == kCodePageUtf8) return Utf8ToUtf16(bytes);
  const char16_t* upper = TableOrThrow(codePage);
  std::u16string out(bytes.size(), u'\0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    out[i] = b < 0x80 ? static_cast<char16_t>(b) : upper[b - 0x80];
  }
  return out;
}

std::string Utf16ToCodePage(std::u16string_view text, unsigned codePage, bool* lossless) {
  if (lossless != nullptr) *lossless = true;
  if (codePage == kCodePageUtf8) return Utf16ToUtf8(text);
  const char16_t* upper = TableOrThrow(codePage);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    int found = -1;
    for (int b = 0; b < 128; ++b) {
      if (upper[b] == c) {
        found = b;
        break;
      }
    }
    if (found < 0) {
      if (lossless != nullptr) *lossless = false;
      out += '?';
      // A surrogate pair is one character: one '?' for both halves.
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
          text[i + 1] <= 0xDFFF) {
        ++i;
      }
    } else {
      out += static_cast<char>(0x80 + found);
    }
  }
  return out;
}

}  // namespace tolmera::platform
