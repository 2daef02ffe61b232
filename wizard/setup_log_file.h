// The /LOG file of one start of the installer, in both modes: replaced and
// given its header (installer, destination, time) at the start, an entry
// line per archive entry from the run, and the closing line with the counts
// and the exit code at the end.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/file_stream.h"
#include "wizard/exit_codes.h"
#include "wizard/install_log.h"

namespace tolmera::wizard {

// The local time as the log writes it: "2026-12-13 06:10:00".
std::u16string LogTime();

class TSetupLogFile {
 public:
  // `path` is the switch's value (relative to `currentFolder`), or none. A
  // file that cannot be created leaves the run without a log: there is
  // nobody to tell.
  TSetupLogFile(const std::optional<std::u16string>& path, const std::u16string& currentFolder,
                const std::u16string& installer, const std::u16string& destination);

  // The log; null without one.
  TInstallLog* Log() { return log_.get(); }
  // A line that concerns no single entry; nothing without a log.
  void Note(const std::u16string& text);
  // Writes the closing line and closes the file; returns `exitCode`.
  int Finish(TSetupExitCode exitCode);

 private:
  std::unique_ptr<platform::FileStream> file_;
  std::unique_ptr<TInstallLog> log_;
};

}  // namespace tolmera::wizard
