// A lock between the process's threads that the thread holding it may take
// again (it then releases it as often as it took it); other threads wait.
// Usable with std::lock_guard (lock, unlock, try_lock). Taking it cannot
// fail: on Windows it is a critical section, so the stub carries no
// exception path for it; elsewhere a std::recursive_mutex.
#pragma once

#include <memory>

namespace tolmera::platform {

class RecursiveLock {
 public:
  RecursiveLock();
  ~RecursiveLock();
  RecursiveLock(const RecursiveLock&) = delete;
  RecursiveLock& operator=(const RecursiveLock&) = delete;

  void lock();
  void unlock();
  // Takes the lock when no other thread holds it; false otherwise.
  bool try_lock();

 private:
  struct System;
  std::unique_ptr<System> system_;
};

}  // namespace tolmera::platform
