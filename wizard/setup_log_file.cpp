/*
 * Opens the /LOG file relative to the current folder, replacing it, and writes the header with
 * LogTime's local time. Note and Finish pass text on only when that open succeeded, and Finish
 * closes the log before the file it writes to.
 */
#include "wizard/setup_log_file.h"

#include <ctime>

#include "platform/errors.h"
#include "platform/text.h"
#include "wizard/absolute_path.h"

namespace tolmera::wizard {

std::u16string LogTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char text[32];
  // The format gives 19 characters, which with the terminator fit the 32-byte buffer.
  std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
  return platform::Utf8ToUtf16(text);
}

TSetupLogFile::TSetupLogFile(const std::optional<std::u16string>& path, const std::u16string& currentFolder,
                             const std::u16string& installer, const std::u16string& destination) {
  if (!path) return;
  try {
    file_ = std::make_unique<platform::FileStream>(AbsolutePath(*path, currentFolder), platform::FileMode::Create);
  } catch (const std::exception&) {
    return;
  }
  log_ = std::make_unique<TInstallLog>(*file_);
  log_->Start(installer, destination, LogTime());
}

void TSetupLogFile::Note(const std::u16string& text) {
  if (log_) log_->Note(text);
}

int TSetupLogFile::Finish(TSetupExitCode exitCode) {
  if (log_) {
    try {
      log_->Finish(LogTime(), exitCode);
    } catch (const std::exception&) {
      // A full disk costs the closing line, not the exit code.
    }
  }
  // log_ holds a reference to *file_, so it must go first.
  log_.reset();
  file_.reset();
  return exitCode;
}

}  // namespace tolmera::wizard
