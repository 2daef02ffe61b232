#include "platform/file_size_limit.h"

#include <csignal>
#include <sys/resource.h>

namespace tolmera::platform {

ScopedFileSizeLimit::ScopedFileSizeLimit(int64_t bytes) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
  previousSoft_ = limit.rlim_cur;
  // Past the limit the kernel sends SIGXFSZ, which would end the process;
  // ignored, the write returns short (EFBIG) instead.
  previousHandler_ = reinterpret_cast<void*>(std::signal(SIGXFSZ, SIG_IGN));
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
    limit.rlim_cur = static_cast<rlim_t>(previousSoft_);
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  std::signal(SIGXFSZ, reinterpret_cast<void (*)(int)>(previousHandler_));
}

}  // namespace tolmera::platform
