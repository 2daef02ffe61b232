/*
 * Turns negative zlib results into the engine's exception types, all carrying the message "error".
 */
#include "engine/codec/zlib_errors.h"

namespace tolmera::engine {

EZlibError::EZlibError() : Exception(u"error") {}

int CheckInflateResult(int code) {
  if (code < 0) throw EDecompressionError();
  return code;
}

int CheckDeflateResult(int code) {
  if (code < 0) throw ECompressionError();
  return code;
}

}  // namespace tolmera::engine
