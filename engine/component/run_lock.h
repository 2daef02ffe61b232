// The process-wide lock of extraction runs: one run of all archive
// components proceeds at a time. Re-entrant, so a handler that starts another
// run on the thread that holds it is not blocked.
//
//   std::lock_guard<platform::RecursiveLock> run(RunLock());
#pragma once

#include "platform/recursive_lock.h"

namespace tolmera::engine {

platform::RecursiveLock& RunLock();

}  // namespace tolmera::engine
