#include "platform/console.h"

#include <cstdio>
#include <unistd.h>

#include "platform/text.h"

namespace tolmera::platform {

void WriteStdout(const std::u16string& text) {
  const std::string bytes = Utf16ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

void WriteStderr(const std::u16string& text) {
  const std::string bytes = Utf16ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

bool IsInteractive() { return ::isatty(0) && ::isatty(2); }

}  // namespace tolmera::platform
