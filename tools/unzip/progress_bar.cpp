/*
 * Draws a one-line bar on the error stream by rewriting the same line after a carriage return.
 * Show draws only once kDelay has passed since construction or the last StepAside, and at most
 * once per kInterval while the bar is visible. StepAside blanks the width last drawn and restarts
 * the quiet period.
 */
#include "tools/unzip/progress_bar.h"

#include <algorithm>
#include <string>

namespace tolmera::unzip {

namespace {

constexpr size_t kBarWidth = 30;
constexpr size_t kLineWidth = 79;

}  // namespace

ProgressBar::ProgressBar(ToolConsole& console, bool enabled)
    : console_(console), enabled_(enabled), quietSince_(std::chrono::steady_clock::now()) {}

void ProgressBar::Show(double fraction, const std::u16string& name) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  // The interval check applies only while the bar is visible, so the first draw after a quiet
  // spell happens at once.
  if (now - quietSince_ < kDelay || (visible_ && now - lastDrawn_ < kInterval)) return;
  lastDrawn_ = now;
  fraction = std::clamp(fraction, 0.0, 1.0);
  const auto percent = std::to_string(static_cast<int>(fraction * 100.0));
  const auto filled = static_cast<size_t>(fraction * kBarWidth);
  std::u16string line = std::u16string(3 - std::min<size_t>(3, percent.size()), u' ') +
                        std::u16string(percent.begin(), percent.end()) + u"% [" + std::u16string(filled, u'#') +
                        std::u16string(kBarWidth - filled, u' ') + u"] ";
  // The name's end is the telling part: cut from the front when too long.
  const size_t room = kLineWidth - line.size();
  // With room 41 (79 minus the 38-character prefix), a 50-character name becomes "..." followed by
  // its last 38 characters.
  line += name.size() <= room ? name : u"..." + name.substr(name.size() - (room - 3));
  const size_t width = line.size();
  // Spaces cover a longer earlier line, so its tail does not stay on screen after a shorter
  // redraw.
  if (width < drawnWidth_) line += std::u16string(drawnWidth_ - width, u' ');
  console_.Err(u"\r" + line);
  drawnWidth_ = width;
  visible_ = true;
}

void ProgressBar::StepAside() {
  quietSince_ = std::chrono::steady_clock::now();
  if (!visible_) return;
  std::u16string blank(1, u'\r');
  blank.append(drawnWidth_, u' ').push_back(u'\r');
  console_.Err(blank);
  visible_ = false;
  drawnWidth_ = 0;
}

}  // namespace tolmera::unzip
