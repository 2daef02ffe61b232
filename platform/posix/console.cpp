/*
 * Console input and output on POSIX: text is UTF-16 inside the program and UTF-8 on the terminal,
 * converted on each write and read. ReadStdinLine can switch terminal echo off for a hidden
 * answer. While echo is off, savedTerminal holds the earlier settings and a SIGINT handler puts
 * them back, so switching echo off and restoring it must happen as a pair.
 */
#include "platform/console.h"

#include <csignal>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

#include "platform/text.h"

namespace tolmera::platform {

namespace {

// The terminal's settings while echo is switched off, so that an interrupt
// at a password question does not leave the terminal silent.
termios savedTerminal{};

// Restores the terminal, then resets SIGINT to its default and raises it again, so the process
// ends as the interrupt would have ended it without this handler.
void RestoreTerminalAndRaise(int signalNumber) {
  ::tcsetattr(0, TCSANOW, &savedTerminal);
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

}  // namespace

void WriteStdout(std::u16string_view text) {
  const std::string bytes = Utf16ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  // stdout is flushed on each write so the text shows before a prompt waits for input.
  std::fflush(stdout);
}

void WriteStderr(std::u16string_view text) {
  const std::string bytes = Utf16ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

bool IsInteractive() { return ::isatty(0) && ::isatty(2); }

bool ReadStdinLine(std::u16string& line, bool echo) {
  // Echo is hidden only on a terminal whose settings could be read; input from a pipe or a file is
  // read as is.
  const bool hide = !echo && ::isatty(0) && ::tcgetattr(0, &savedTerminal) == 0;
  using Handler = void (*)(int);
  Handler previousInterrupt = SIG_DFL;
  if (hide) {
    previousInterrupt = std::signal(SIGINT, RestoreTerminalAndRaise);
    termios quiet = savedTerminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(0, TCSANOW, &quiet);
  }
  std::string bytes;
  bool any = false;
  for (int c; (c = std::getc(stdin)) != EOF;) {
    // `any` tells an empty line ("\n" gives true) from end of input at once (false).
    any = true;
    if (c == '\n') break;
    bytes.push_back(static_cast<char>(c));
  }
  if (hide) {
    ::tcsetattr(0, TCSANOW, &savedTerminal);
    std::signal(SIGINT, previousInterrupt);
    // The newline the user typed was not echoed, so one is written to move the cursor on.
    std::fputs("\n", stderr);
  }
  // A CR left by a CRLF line end is dropped: "abc\r\n" gives "abc".
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  line = Utf8ToUtf16(bytes);
  return any;
}

}  // namespace tolmera::platform
