// Failures of the zlib binding. zlib's own result texts are never shown: every
// one of these carries the message "error".
#pragma once

#include "platform/errors.h"

namespace tolmera::engine {

class EZlibError : public Exception {
 public:
  EZlibError();
};

// deflateInit or deflate failed (writing side).
class ECompressionError : public EZlibError {
 public:
  using EZlibError::EZlibError;
};

// inflateInit failed, or inflateEnd reported a broken stream.
class EDecompressionError : public EZlibError {
 public:
  using EZlibError::EZlibError;
};

// Returns `code` when it is zero or positive (zlib's success and information
// results); raises EDecompressionError for a negative one. Guards inflateInit
// and inflateEnd, never the result of inflate itself.
int CheckInflateResult(int code);
// The same for deflateInit, deflate and deflateEnd, raising ECompressionError.
int CheckDeflateResult(int code);

}  // namespace tolmera::engine
