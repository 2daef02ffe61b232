// A second chance for a file that another program holds for a moment (a
// virus scanner that opens each new file, an indexer): an operation that
// fails with a sharing violation is tried again, after growing waits, for up
// to two seconds in all.
#pragma once

#include <windows.h>

namespace tolmera::platform::win32 {

// Runs `attempt` (returns true on success, leaves GetLastError on failure)
// until it succeeds, fails for another reason, or two seconds of waits have
// passed. Returns the last attempt's result, GetLastError still its error.
template <typename Attempt>
bool RetryWhileShared(Attempt attempt) {
  DWORD waited = 0;
  for (DWORD wait = 50;; wait *= 2) {
    if (attempt()) return true;
    const DWORD error = GetLastError();
    if ((error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) || waited >= 2000) return false;
    const DWORD pause = wait < 2000 - waited ? wait : 2000 - waited;
    Sleep(pause);
    waited += pause;
    SetLastError(error);
  }
}

}  // namespace tolmera::platform::win32
