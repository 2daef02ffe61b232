/*
 * Backs RecursiveLock with a std::recursive_mutex kept behind a pointer; lock, unlock and try_lock
 * forward straight to it, so the header needs no <mutex>.
 */
#include "platform/recursive_lock.h"

#include <mutex>

namespace tolmera::platform {

struct RecursiveLock::System {
  std::recursive_mutex mutex;
};

RecursiveLock::RecursiveLock() : system_(std::make_unique<System>()) {}

RecursiveLock::~RecursiveLock() = default;

void RecursiveLock::lock() { system_->mutex.lock(); }

void RecursiveLock::unlock() { system_->mutex.unlock(); }

bool RecursiveLock::try_lock() { return system_->mutex.try_lock(); }

}  // namespace tolmera::platform
