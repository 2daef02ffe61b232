// tolmera-unzip: lists, tests and extracts installers and ZIP archives with
// the installer's own engine.
#include "tools/common/tool_main.h"
#include "tools/unzip/tool_console.h"
#include "tools/unzip/unzip_command.h"

int ToolMain(const std::vector<std::u16string>& args) {
  tolmera::unzip::SystemConsole console;
  return tolmera::unzip::RunUnzip(args, console);
}
