// The process-wide lock of extraction runs: one run of all archive
// components proceeds at a time. Re-entrant, so a handler that starts another
// run on the thread that holds it is not blocked.
//
//   std::lock_guard<std::recursive_mutex> run(RunLock());
#pragma once

#include <mutex>

namespace tolmera::engine {

std::recursive_mutex& RunLock();

}  // namespace tolmera::engine
