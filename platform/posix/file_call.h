// The POSIX file calls' common ending: the fault seam first, then the call,
// and the system's reason kept when it fails.
#pragma once

#include <functional>

#include "platform/file_faults.h"

namespace tolmera::platform::posix {

// False, with the reason kept (LastFileErrorText), when the fault seam fails
// `call` or `done` returns false with errno set.
bool FileCallSucceeded(FileCall call, const std::function<bool()>& done);

}  // namespace tolmera::platform::posix
