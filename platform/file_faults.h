// A seam for fault-injection tests: the file calls of the platform layer ask
// it before they go to the system, and fail as the system would fail them
// when it says so. Without a hook (every program but those tests) the cost
// is one test of a pointer per call.
//
//   platform::SetFileFaultHook([](platform::FileCall call) {
//     return call == platform::FileCall::kRename ? platform::FileFault::kFail : platform::FileFault::kNone;
//   });
#pragma once

#include <cstddef>

namespace tolmera::platform {

enum class FileCall {
  kOpen,           // opening an existing file
  kCreate,         // creating a file
  kRead,
  kWrite,
  kRename,
  kRemove,
  kSetTime,        // a file's last-write time
  kSetAttributes,
  kMakeFolder,
};

enum class FileFault {
  kNone,
  kFail,   // the call fails as a whole (a write: no space left)
  kShort,  // a write or read does half of what it was asked, then fails
};

using FileFaultHook = FileFault (*)(FileCall call);

// Installs `hook` for the whole process (null removes it).
void SetFileFaultHook(FileFaultHook hook);

namespace detail {
extern FileFaultHook fileFaultHook;
}

// What the platform's own code asks before each file call.
inline FileFault InjectedFault(FileCall call) {
  return detail::fileFaultHook == nullptr ? FileFault::kNone : detail::fileFaultHook(call);
}

// For a read or write of `count` bytes: how many the call may move, after
// the seam's answer (all, half, or none).
inline size_t BytesAllowed(FileCall call, size_t count) {
  switch (InjectedFault(call)) {
    case FileFault::kFail: return 0;
    case FileFault::kShort: return count / 2;
    case FileFault::kNone: break;
  }
  return count;
}

}  // namespace tolmera::platform
