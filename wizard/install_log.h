// The installation log (/LOG=FILE): UTF-8 text, one line per entry.
//
//   Installer: <path>
//   Destination: <path>
//   Started: <time>
//   installed<TAB><entry name>
//   failed<TAB><entry name><TAB><reason>
//   skipped<TAB><entry name><TAB><reason>
//   Finished: <time>; <n> installed, <n> failed, <n> skipped; exit code <n>
//
// Lines end in CR LF; tabs and line breaks inside a name or reason are
// written as blanks so that every entry stays on one line. Each line goes to
// the stream as soon as it is complete, so a log of a run that was stopped
// still shows how far it came. A line the stream refuses (a full disk) ends
// the writing, not the run: later lines are dropped, the counts go on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/stream.h"

namespace tolmera::wizard {

enum class TLogOutcome { loInstalled, loFailed, loSkipped };

class TInstallLog {
 public:
  explicit TInstallLog(platform::Stream& out) : out_(out) {}

  void Start(std::u16string_view installer, std::u16string_view destination, std::u16string_view time);
  void Entry(std::u16string_view name, TLogOutcome outcome, std::u16string_view reason = {});
  // A line of its own for what concerns no single entry (a refused password,
  // a damaged installer, a destination that cannot be used).
  void Note(std::u16string_view text);
  void Finish(std::u16string_view time, int exitCode);

  // The destination the header names.
  const std::u16string& Destination() const { return destination_; }
  int Installed() const { return installed_; }
  int Failed() const { return failed_; }
  int Skipped() const { return skipped_; }

 private:
  void Line(std::u16string_view text);

  platform::Stream& out_;
  bool refused_ = false;  // a write failed: nothing more is written
  std::u16string destination_;
  int installed_ = 0;
  int failed_ = 0;
  int skipped_ = 0;
};

}  // namespace tolmera::wizard
