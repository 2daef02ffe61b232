// A one-line progress bar on standard error for long runs on a terminal:
//
//    42% [###########               ] folder/big.bin
//
// It appears only once a run has taken longer than a moment, is redrawn at
// most ten times a second, and steps aside (its line cleared) before
// anything else is written to the console.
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
  // Clears the bar's line when it is shown; the next Show draws it again.
  void StepAside();

  static constexpr std::chrono::milliseconds kDelay{1000};     // before the bar first appears
  static constexpr std::chrono::milliseconds kInterval{100};   // between redraws

 private:
  ToolConsole& console_;
  bool enabled_;
  bool visible_ = false;
  size_t drawnWidth_ = 0;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace tolmera::unzip
