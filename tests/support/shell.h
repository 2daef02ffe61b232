// Peer tools from tests: a shell command's standard output, and whether a
// tool is installed. The Windows build (run under Wine) has no shell: there
// RunShell fails and HaveTool is false, so the tests that need peers skip.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace tolmera::testing {

// The command's standard output when it ran and exited 0; empty otherwise.
inline std::optional<std::string> RunShell(const std::string& command) {
#ifdef _WIN32
  (void)command;
  return std::nullopt;
#else
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  return pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
#endif
}

// `path` in single quotes, for a shell command line.
inline std::string ShellQuoted(const std::string& path) { return "'" + path + "'"; }

inline bool HaveTool(const std::string& name) {
  return RunShell("command -v '" + name + "' >/dev/null 2>&1").has_value();
}

}  // namespace tolmera::testing
