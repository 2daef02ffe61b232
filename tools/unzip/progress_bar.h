// A one-line progress bar on standard error for long runs on a terminal:
//
//    42% [###########               ] folder/big.bin
//
// It appears only when nothing else has been written to the console for a
// moment (a long entry, not a question's wait), is redrawn at most ten times
// a second, and steps aside (its line cleared) before anything else is
// written.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "tools/unzip/tool_console.h"

namespace tolmera::unzip {

class ProgressBar {
 public:
  // `enabled` false: the bar never shows (quiet runs, no terminal).
  ProgressBar(ToolConsole& console, bool enabled);

  // The run is at `fraction` (0 to 1) while working on `name`.
  void Show(double fraction, const std::u16string& name);
  // Clears the bar's line when it is shown, before something else is
  // written; the bar comes back after kDelay.
  void StepAside();

  static constexpr std::chrono::milliseconds kDelay{1000};     // of quiet before the bar appears
  static constexpr std::chrono::milliseconds kInterval{100};   // between redraws

 private:
  ToolConsole& console_;
  bool enabled_;
  bool visible_ = false;
  size_t drawnWidth_ = 0;
  std::chrono::steady_clock::time_point quietSince_;
  std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace tolmera::unzip
