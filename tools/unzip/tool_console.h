// Where the extractor meets its user: output, error lines and questions. The
// command runs against this interface so that tests can capture what it
// says and script what the user answers.
#pragma once

#include <string>
#include <string_view>

namespace tolmera::unzip {

class ToolConsole {
 public:
  virtual ~ToolConsole() = default;
  virtual void Out(std::u16string_view text) = 0;  // standard output
  virtual void Err(const std::u16string& text) = 0;  // standard error: errors, questions, progress
  // Someone can answer questions: standard input and standard error are a terminal.
  virtual bool IsInteractive() = 0;
  // One line typed by the user, without its line break; false at the end of
  // input. `echo` false: a password, not shown while typed.
  virtual bool ReadLine(std::u16string& line, bool echo) = 0;

  // An error or warning: one line on the error stream, after the tool's name.
  void Problem(const std::u16string& text) { Err(u"tolmera-unzip: " + text + u"\n"); }
};

// The process's own standard streams.
class SystemConsole : public ToolConsole {
 public:
  void Out(std::u16string_view text) override;
  void Err(const std::u16string& text) override;
  bool IsInteractive() override;
  bool ReadLine(std::u16string& line, bool echo) override;
};

}  // namespace tolmera::unzip
