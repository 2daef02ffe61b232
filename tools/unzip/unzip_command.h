// The whole extractor behind ToolMain: parse the arguments, open the archive
// read-only, then list, test or extract. Everything it says goes through
// `console`, so tests can run it in-process.
#pragma once

#include <string>
#include <vector>

#include "tools/unzip/tool_console.h"

namespace tolmera::unzip {

// The process's exit status (exit_status.h). Errors are one line each on
// the console's error stream, starting "tolmera-unzip: ".
int RunUnzip(const std::vector<std::u16string>& args, ToolConsole& console);

}  // namespace tolmera::unzip
