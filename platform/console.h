// Console input and output for the command-line tools: UTF-16 text written
// as the console expects it (WriteConsoleW on a Windows console, UTF-8
// elsewhere), and lines read from standard input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolmera::platform {

void WriteStdout(std::u16string_view text);
void WriteStderr(std::u16string_view text);

// True when standard input and standard error are both a terminal (a user
// can be asked questions).
bool IsInteractive();

// Reads one line from standard input, without its line break (UTF-16 from the
// console, UTF-8 bytes from a pipe or file). False at the end of input when
// nothing was read. With `echo` false a terminal does not show what is typed
// (a password); a line break is written to standard error in its place.
bool ReadStdinLine(std::u16string& line, bool echo = true);

}  // namespace tolmera::platform
