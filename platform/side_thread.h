// One piece of work run on a thread of its own beside the caller's, joined
// when the object goes (or earlier by Join). The work must not throw: catch
// inside it and hand the failure back. On Windows a bare system thread, so
// programs built without a threads runtime (the stub) can use it.
#pragma once

#include <functional>
#include <memory>

namespace tolmera::platform {

class SideThread {
 public:
  explicit SideThread(std::function<void()> work);
  ~SideThread();
  SideThread(const SideThread&) = delete;
  SideThread& operator=(const SideThread&) = delete;

  // Waits until the work has returned; later calls return at once.
  void Join();

  // The processors this process may run on (at least 1).
  static unsigned ProcessorCount();

 private:
  struct System;
  std::unique_ptr<System> system_;
};

}  // namespace tolmera::platform
