/*
 * Holds the process-wide hook; null means no faults are injected.
 */
#include "platform/file_faults.h"

namespace tolmera::platform {

namespace detail {
FileFaultHook fileFaultHook = nullptr;
}

void SetFileFaultHook(FileFaultHook hook) { detail::fileFaultHook = hook; }

}  // namespace tolmera::platform
