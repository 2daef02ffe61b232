// Short writes on demand, whatever the free space: while a ScopedFileSizeLimit
// lives, no file of the process can grow past `bytes`, and a write that would
// take it further comes back short, as on a full disk. For tests of the
// disk-full handling. Process-wide; POSIX only (RLIMIT_FSIZE with SIGXFSZ
// ignored); on Windows it does nothing and Active() is false.
#pragma once

#include <cstdint>

namespace tolmera::platform {

class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(int64_t bytes);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

  bool Active() const { return active_; }

 private:
  bool active_ = false;
  uint64_t previousSoft_ = 0;
  void* previousHandler_ = nullptr;
};

}  // namespace tolmera::platform
