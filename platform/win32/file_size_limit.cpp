#include "platform/file_size_limit.h"

namespace tolmera::platform {

// Windows has no per-process file size limit: tests that need short writes
// skip when Active() is false.
ScopedFileSizeLimit::ScopedFileSizeLimit(int64_t) {}
ScopedFileSizeLimit::~ScopedFileSizeLimit() = default;

}  // namespace tolmera::platform
