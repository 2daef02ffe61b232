// Console output for the command-line tools: UTF-16 text written as the
// console expects it (WriteConsoleW on a Windows console, UTF-8 elsewhere).
#pragma once

#include <string>
#include <vector>

namespace tolmera::platform {

void WriteStdout(const std::u16string& text);
void WriteStderr(const std::u16string& text);

// True when standard input and standard error are both a terminal (a user
// can be asked questions).
bool IsInteractive();

}  // namespace tolmera::platform
