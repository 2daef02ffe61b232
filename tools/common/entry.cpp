/*
 * Turns the process's arguments, without the program name, into UTF-16 text for ToolMain, whose
 * result becomes the exit status.
 */
#include "tools/common/tool_main.h"

#include <clocale>

#include "platform/text.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::u16string> args;
  // On Windows wchar_t is 16-bit UTF-16, so the wide arguments are reused without conversion.
  for (int i = 1; i < argc; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
  return ToolMain(args);
}
#else
int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(tolmera::platform::Utf8ToUtf16(argv[i]));
  return ToolMain(args);
}
#endif
