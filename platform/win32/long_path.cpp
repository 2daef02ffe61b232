// Long paths for the wide file API.
#include <vector>

#include "platform/win32/wide.h"

namespace tolmera::platform::win32 {

namespace {

// Paths no longer than this pass through unchanged; anything longer is made absolute and given the
// long-path prefix.
constexpr size_t kLongestFolderPath = 247;  // MAX_PATH less room for an 8.3 name

bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::wstring ApiPath(const std::u16string& path) {
  std::wstring wide(path.begin(), path.end());
  // Paths already in the "\\?\" or "\\.\" form are returned as given, because the system takes
  // those forms literally and rewriting them would change their meaning.
  if (wide.size() <= kLongestFolderPath || StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\")) return wide;
  // The first buffer holds the path plus MAX_PATH. When GetFullPathNameW answers with a size at
  // least as large as the buffer, that answer is the room it needs, so the call is repeated once
  // with that room.
  std::vector<wchar_t> full(wide.size() + MAX_PATH);
  DWORD n = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (n >= full.size()) {
    full.resize(n + 1);
    n = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  // A failed conversion (0) or a second answer that is still too large falls back to the path
  // unchanged.
  if (n == 0 || n >= full.size()) return wide;
  const std::wstring absolute(full.data(), n);
  // A network path such as "\\server\share\x" becomes "\\?\UNC\server\share\x". Its two leading
  // backslashes are replaced, not kept.
  if (StartsWith(absolute, L"\\\\")) return L"\\\\?\\UNC\\" + absolute.substr(2);
  return L"\\\\?\\" + absolute;
}

}  // namespace tolmera::platform::win32
