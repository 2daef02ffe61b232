// Code pages on POSIX: the system's iconv converts every page it knows
// ("CP932", "CP850", ...); the OEM and ANSI pages are settings.
#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <string>
#include <utility>

#include "platform/errors.h"
#include "platform/text.h"

namespace tolmera::platform {

namespace {
std::atomic<unsigned> oemOverride{0};
std::atomic<unsigned> ansiOverride{0};

constexpr const char* kUtf16 = "UTF-16LE";

// One conversion state per direction and code page, opened once per thread
// (a state may not be shared between threads).
class Converter {
 public:
  explicit Converter(iconv_t state) : state_(state) {}
  ~Converter() {
    if (Usable()) iconv_close(state_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Usable() const { return state_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t State() const { return state_; }

 private:
  iconv_t state_;
};

// The iconv names a Windows code page number goes by.
iconv_t OpenFor(unsigned codePage, bool toUtf16) {
  const std::string number = std::to_string(codePage);
  for (const std::string& name : {"CP" + number, "WINDOWS-" + number, "IBM" + number}) {
    const iconv_t state = toUtf16 ? iconv_open(kUtf16, name.c_str()) : iconv_open(name.c_str(), kUtf16);
    if (state != reinterpret_cast<iconv_t>(-1)) return state;
  }
  return reinterpret_cast<iconv_t>(-1);
}

// The thread's converter for `codePage` in one direction; null when iconv
// does not know the page.
iconv_t ConverterFor(unsigned codePage, bool toUtf16) {
  thread_local std::map<std::pair<unsigned, bool>, Converter> converters;
  auto found = converters.find({codePage, toUtf16});
  if (found == converters.end()) {
    found = converters.try_emplace({codePage, toUtf16}, OpenFor(codePage, toUtf16)).first;
  }
  if (!found->second.Usable()) return nullptr;
  iconv(found->second.State(), nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  return found->second.State();
}

iconv_t ConverterOrThrow(unsigned codePage, bool toUtf16) {
  const iconv_t state = ConverterFor(codePage, toUtf16);
  if (state == nullptr) throw EOSError(u"Code page " + Utf8ToUtf16(std::to_string(codePage)) + u" is not supported");
  return state;
}

// Runs `state` over `input` into `output` as far as it goes; returns false
// at a sequence it cannot convert (`input` then starts there).
bool Convert(iconv_t state, const char*& input, size_t& inputLeft, std::string& output) {
  char buffer[1024];
  while (inputLeft > 0) {
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = iconv(state, const_cast<char**>(&input), &inputLeft, &out, &outLeft);
    output.append(buffer, static_cast<size_t>(out - buffer));
    if (result == static_cast<size_t>(-1) && errno != E2BIG) return false;
  }
  return true;
}

std::u16string FromUtf16Bytes(const std::string& bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  return text;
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
  return codePage == kCodePageUtf8 || (ConverterFor(codePage, true) != nullptr && ConverterFor(codePage, false) != nullptr);
}

// A byte the page leaves undefined (or that starts no valid sequence)
// becomes the character of the same value, as Windows maps the gaps of its
// single-byte pages.
std::u16string CodePageToUtf16(std::string_view bytes, unsigned codePage) {
  if (codePage == kCodePageUtf8) return Utf8ToUtf16(bytes);
  const iconv_t state = ConverterOrThrow(codePage, true);
  const char* input = bytes.data();
  size_t inputLeft = bytes.size();
  std::string utf16;
  while (!Convert(state, input, inputLeft, utf16)) {
    utf16 += *input;
    utf16 += '\0';
    ++input;
    --inputLeft;
    iconv(state, nullptr, nullptr, nullptr, nullptr);
  }
  return FromUtf16Bytes(utf16);
}

std::string Utf16ToCodePage(std::u16string_view text, unsigned codePage, bool* lossless) {
  if (lossless != nullptr) *lossless = true;
  if (codePage == kCodePageUtf8) return Utf16ToUtf8(text);
  const iconv_t state = ConverterOrThrow(codePage, false);
  std::string utf16;
  utf16.reserve(text.size() * 2);
  for (const char16_t c : text) {
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  const char* input = utf16.data();
  size_t inputLeft = utf16.size();
  std::string out;
  while (!Convert(state, input, inputLeft, out)) {
    const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(input[0]) |
                                             static_cast<unsigned char>(input[1]) << 8);
    // A surrogate pair is one character: one '?' for both halves.
    const size_t units = c >= 0xD800 && c <= 0xDBFF && inputLeft >= 4 ? 2 : 1;
    const bool gap = c >= 0x80 && c <= 0xFF && CodePageToUtf16(std::string(1, static_cast<char>(c)), codePage) ==
                                                     std::u16string(1, c);
    if (!gap && lossless != nullptr) *lossless = false;
    out += gap ? static_cast<char>(c) : '?';
    input += 2 * units;
    inputLeft -= 2 * units;
    iconv(state, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

}  // namespace tolmera::platform
