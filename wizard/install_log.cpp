/*
 * Builds each line as UTF-16 text, flattening names, reasons and times with OneLine, then hands it
 * to Line, which converts it to UTF-8, adds CR LF and writes it at once. Entry keeps the three
 * counters that Finish reports; Start records the destination.
 */
#include "wizard/install_log.h"

#include <string>

#include "platform/errors.h"
#include "platform/text.h"

namespace tolmera::wizard {

namespace {

std::u16string OneLine(std::u16string_view text) {
  std::u16string line(text);
  for (auto& c : line) {
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  }
  return line;
}

// The digits of std::to_string are ASCII, so widening each char is exact: -3 gives u"-3".
std::u16string Number(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

void TInstallLog::Line(std::u16string_view text) {
  if (refused_) return;
  const std::string bytes = platform::Utf16ToUtf8(text) + "\r\n";
  try {
    // Only EStreamError is caught here; any other exception leaves Line to its caller.
    out_.WriteBuffer(bytes.data(), bytes.size());
  } catch (const EStreamError&) {
    refused_ = true;
  }
}

void TInstallLog::Start(std::u16string_view installer, std::u16string_view destination, std::u16string_view time) {
  destination_ = destination;
  Line(u"Installer: " + OneLine(installer));
  Line(u"Destination: " + OneLine(destination));
  Line(u"Started: " + OneLine(time));
}

void TInstallLog::Entry(std::u16string_view name, TLogOutcome outcome, std::u16string_view reason) {
  std::u16string text;
  switch (outcome) {
    case TLogOutcome::loInstalled: ++installed_, text = u"installed"; break;
    case TLogOutcome::loFailed: ++failed_, text = u"failed"; break;
    case TLogOutcome::loSkipped: ++skipped_, text = u"skipped"; break;
  }
  text += u"\t" + OneLine(name);
  // An empty reason adds no second tab, so an installed entry has two fields.
  if (!reason.empty()) text += u"\t" + OneLine(reason);
  Line(text);
}

void TInstallLog::Note(std::u16string_view text) { Line(u"note\t" + OneLine(text)); }

void TInstallLog::Finish(std::u16string_view time, int exitCode) {
  Line(u"Finished: " + OneLine(time) + u"; " + Number(installed_) + u" installed, " + Number(failed_) + u" failed, " +
       Number(skipped_) + u" skipped; exit code " + Number(exitCode));
}

}  // namespace tolmera::wizard
