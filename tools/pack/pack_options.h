// tolmera-pack's command line: its help text and the parsing of its
// arguments into what BuildInstaller takes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/pack/installer_builder.h"

namespace tolmera::pack {

extern const char16_t kPackUsage[];

struct PackCommand {
  bool help = false;
  bool version = false;
  bool quiet = false;
  PackOptions options;
  // Where the password comes from when the archive is encrypted: the text
  // given, the first line of a file, or (neither) a prompt.
  std::optional<std::u16string> password;
  std::u16string passwordFile;
};

// Parses the arguments (without the program's name). On a mistake: empty,
// with `error` saying what is wrong.
std::optional<PackCommand> ParsePackCommand(const std::vector<std::u16string>& args, std::u16string& error);

// "100", "64k", "10m", "2g" (1024-based); empty when not a size.
std::optional<int64_t> ParseSize(const std::u16string& text);

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" ("T" may stand
// for the blank), a valid local time from 1980 to 2107; empty otherwise.
std::optional<platform::LocalDateTime> ParseTime(const std::u16string& text);

// A password's bytes as the wizard gets them from a Windows user: Windows-1251.
// Empty when the text has characters that code page lacks.
std::optional<std::string> PasswordBytes(const std::u16string& text);

}  // namespace tolmera::pack
