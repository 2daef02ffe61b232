#include "engine/component/run_lock.h"

namespace tolmera::engine {

std::recursive_mutex& RunLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace tolmera::engine
