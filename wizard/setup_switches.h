// The installer's command line: switches for an unattended installation.
//
//   /S or /VERYSILENT       no window and no message box
//   /D=PATH                 destination; the last switch, it takes the rest of
//                           the line as it stands (blanks included, no quotes)
//   /DIR="PATH"             destination, quoted like any other argument
//   /PASSWORD=TEXT          password of an encrypted archive
//   /OVERWRITE=ALL|NONE|NEWER   existing files (default ALL)
//   /LOG=FILE               a UTF-8 log of the run
//   /? or /HELP             the list of switches
//
// Switch names are case-insensitive and may start with '/' or '-'; a switch
// given twice takes its last value. Arguments are split by the system's
// rules for a Windows command line (quotes, and backslashes before quotes).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolmera::wizard {

enum class TOverwriteSwitch { osAll, osNone, osNewer };

struct TSetupSwitches {
  bool Silent = false;
  bool Help = false;
  std::optional<std::u16string> Destination;  // as given: relative paths are resolved by the caller
  std::optional<std::u16string> Password;
  TOverwriteSwitch Overwrite = TOverwriteSwitch::osAll;
  std::optional<std::u16string> LogFile;
  // The first argument that is no known switch (or a known one with a value
  // it cannot take), as the user wrote it; empty when every argument is good.
  std::u16string BadSwitch;
};

// Splits a command line's arguments as the system does for a program's argv,
// the program's own name (the first item) left out.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);

// Reads the switches from a whole command line (GetCommandLineW: the program's
// name first). Never throws on user input: bad switches go to BadSwitch.
TSetupSwitches ParseSetupSwitches(std::u16string_view commandLine);

// The text of the help box: the switches and the exit codes, preceded by the
// offending switch when `badSwitch` is not empty.
std::u16string SetupSwitchesHelp(std::u16string_view badSwitch);

}  // namespace tolmera::wizard
