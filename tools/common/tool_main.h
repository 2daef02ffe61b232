// The command-line tools' entry: tools/common/entry.cpp hands the process's
// arguments (without the program name) to ToolMain as UTF-16 text, and its
// result becomes the exit status.
#pragma once

#include <string>
#include <vector>

int ToolMain(const std::vector<std::u16string>& args);
