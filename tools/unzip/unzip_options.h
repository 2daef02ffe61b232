// The extractor's command line: what to do with which archive, parsed from
// the arguments in the habits of the common unzip tools.
//
//   tolmera-unzip [-l|-v|-t] [-o|-n] [-q] [-P PASSWORD] [-d DIR] [-O CP] [-A CP]
//                 [--gui-prompts] ARCHIVE [MASK...] [-x MASK...]
//
// Single-letter flags combine ("-qo"); -P, -d, -O and -A take the next
// argument, or the rest of their own ("-dout"). Options may follow the
// archive's name; "--" ends the options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolmera::unzip {

enum class Command { Extract, Test, List, ListVerbose, Help, Version };

enum class OverwritePolicy {
  Ask,     // ask on a terminal, keep the file otherwise
  Always,  // -o
  Never,   // -n
};

struct UnzipOptions {
  Command command = Command::Extract;
  OverwritePolicy overwrite = OverwritePolicy::Ask;
  bool quiet = false;
  std::optional<std::u16string> password;  // as typed
  std::u16string destination;              // -d, as typed; empty: the current folder
  std::u16string archive;                  // as typed
  std::vector<std::u16string> masks;       // empty: every entry
  std::vector<std::u16string> exclusions;  // -x
  unsigned oemCodePage = 0;                // -O; 0: the system's
  unsigned ansiCodePage = 0;               // -A; 0: the system's
  bool guiPrompts = false;                 // --gui-prompts (Windows builds only): questions as dialogs
};

// The options, or the reason the arguments are refused (one line).
struct ParsedArguments {
  std::optional<UnzipOptions> options;
  std::u16string error;
};

// No arguments at all ask for the help text, as -h does.
ParsedArguments ParseArguments(const std::vector<std::u16string>& args);

// The --help text, naming the code pages in force.
std::u16string UsageText();

}  // namespace tolmera::unzip
