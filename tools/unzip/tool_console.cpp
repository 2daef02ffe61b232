/*
 * Binds each console operation straight to the platform's standard-stream and standard-input
 * functions, and keeps no state of its own.
 */
#include "tools/unzip/tool_console.h"

#include "platform/console.h"

namespace tolmera::unzip {

void SystemConsole::Out(std::u16string_view text) { platform::WriteStdout(text); }
void SystemConsole::Err(const std::u16string& text) { platform::WriteStderr(text); }
bool SystemConsole::IsInteractive() { return platform::IsInteractive(); }
bool SystemConsole::ReadLine(std::u16string& line, bool echo) { return platform::ReadStdinLine(line, echo); }

}  // namespace tolmera::unzip
