// The standard library's exceptions for broken preconditions and failures
// that carry only a message, thrown from one place. A program may link its
// own definitions of these functions in place of the library's: the wizard
// stub does (cmake/stub_runtime_errors.cpp), so that the runtime's classes
// of these exceptions, and the string code they drag in, stay out of it.
#pragma once

namespace tolmera::platform {

[[noreturn]] void ThrowLengthError(const char* what);
[[noreturn]] void ThrowLogicError(const char* what);
[[noreturn]] void ThrowOutOfRange(const char* what);
[[noreturn]] void ThrowRuntimeError(const char* what);

}  // namespace tolmera::platform
