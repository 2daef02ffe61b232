// The exception classes below the engine: the common base with a UTF-16
// message, and the failures of streams and files. The engine's own
// EZFException derives from Exception too; stream and file failures are
// never translated into it.
#pragma once

#include <string>
#include <string_view>
#include <exception>

namespace tolmera {

// Base of every exception the system raises. what() gives the message in UTF-8.
class Exception : public std::exception {
 public:
  explicit Exception(std::u16string message);
  const std::u16string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  std::u16string message_;
  std::string utf8_;
};

// A stream could not do what was asked of it.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};

// Fewer bytes could be read than were needed: "Stream read error".
class EReadError : public EStreamError {
 public:
  EReadError();
};

// Fewer bytes could be written than were given: "Stream write error".
class EWriteError : public EStreamError {
 public:
  EWriteError();
};

// An existing file could not be opened: Cannot open file "<path>". <reason>
class EFOpenError : public EStreamError {
 public:
  EFOpenError(std::u16string_view path, std::u16string_view reason);
};

// A file could not be created: Cannot create file "<path>". <reason>
// NameTaken: creating a new file failed because something (a file, a folder
// or a link) already has the name.
class EFCreateError : public EStreamError {
 public:
  EFCreateError(std::u16string_view path, std::u16string_view reason, bool nameTaken = false);
  const bool NameTaken;
};

// Any other failure of an operating-system call (seek, size, flush, delete).
class EOSError : public Exception {
 public:
  using Exception::Exception;
};

namespace platform {

// The system's text for the reason the last failed file call of this thread
// failed ("Permission denied", "No space left on device"), as the platform's
// file operations leave it; empty after ClearLastFileError or before any
// failure.
const std::u16string& LastFileErrorText();
void ClearLastFileError();
// Keeps `reason` as the last failure's text (the platform's implementations
// call it where a call fails).
void NoteFileError(std::u16string reason);

}  // namespace platform

}  // namespace tolmera
