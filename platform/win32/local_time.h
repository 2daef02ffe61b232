// Local wall-clock times as the system's own time values.
#pragma once

#include <windows.h>

#include "platform/file_metadata.h"

namespace tolmera::platform {

// The UTC file time of a local time, as the system converts it; false when
// the time is not a valid one.
bool ToUniversalFileTime(const LocalDateTime& time, FILETIME& universal);

}  // namespace tolmera::platform
