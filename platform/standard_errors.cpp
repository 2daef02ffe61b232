/*
 * Each function throws the matching standard exception with the given message, so callers raise
 * these errors through one definition.
 */
#include "platform/standard_errors.h"

#include <stdexcept>

namespace tolmera::platform {

void ThrowLengthError(const char* what) { throw std::length_error(what); }
void ThrowLogicError(const char* what) { throw std::logic_error(what); }
void ThrowOutOfRange(const char* what) { throw std::out_of_range(what); }
void ThrowRuntimeError(const char* what) { throw std::runtime_error(what); }

}  // namespace tolmera::platform
