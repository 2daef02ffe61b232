// The stub's own throwers of the standard exceptions that carry only a
// message (length, range and logic errors from the library's containers and
// strings, and platform/standard_errors.h's). They throw one small class
// with the same what() text. The runtime's own throwers build those
// exceptions' classes, whose reference-counted strings pull in the old
// string ABI, random_device and printf-like formatting: 16 KiB of an
// installer. The stub catches none of them by their own types; a message
// that the runtime formats with numbers keeps its format text here.
// Allocation failures stay std::bad_alloc, which the engine catches.
#include <exception>
#include <new>
#include <bits/functexcept.h>

#include "platform/standard_errors.h"

namespace {

class RuntimeError final : public std::exception {
 public:
  explicit RuntimeError(const char* what) noexcept : what_(what) {}
  const char* what() const noexcept override { return what_; }

 private:
  const char* what_;
};

}  // namespace

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_length_error(const char* what) { throw RuntimeError(what); }
void __throw_logic_error(const char* what) { throw RuntimeError(what); }
void __throw_out_of_range_fmt(const char* format, ...) { throw RuntimeError(format); }

}  // namespace std

namespace tolmera::platform {

void ThrowLengthError(const char* what) { throw RuntimeError(what); }
void ThrowLogicError(const char* what) { throw RuntimeError(what); }
void ThrowOutOfRange(const char* what) { throw RuntimeError(what); }
void ThrowRuntimeError(const char* what) { throw RuntimeError(what); }

}  // namespace tolmera::platform
