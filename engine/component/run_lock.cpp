/*
 * Provides the one recursive run lock, built on its first use.
 */
#include "engine/component/run_lock.h"

namespace tolmera::engine {

platform::RecursiveLock& RunLock() {
  static platform::RecursiveLock lock;
  return lock;
}

}  // namespace tolmera::engine
