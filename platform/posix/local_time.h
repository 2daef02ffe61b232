// Local wall-clock times as the system's own time values.
#pragma once

#include <ctime>

#include "platform/file_metadata.h"

namespace tolmera::platform {

// Seconds since 1970 (UTC) of a local time, by the zone's rules on that day;
// false when the C library cannot place it.
bool ToUnixTime(const LocalDateTime& time, time_t& moment);

}  // namespace tolmera::platform
