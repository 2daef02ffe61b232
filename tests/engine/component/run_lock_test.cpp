// The process-wide lock of extraction runs: re-entrant on its thread,
// exclusive between threads, one lock for all components.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/component/run_lock.h"

namespace tolmera::engine {
namespace {

TEST(RunLock, ReentrantOnItsThreadExclusiveAcrossThreads) {
  EXPECT_EQ(&RunLock(), &RunLock());
  std::lock_guard<platform::RecursiveLock> outer(RunLock());
  {
    std::lock_guard<platform::RecursiveLock> nested(RunLock());  // a handler starting a run
  }
  std::atomic<bool> otherGotIt{true};
  std::thread other([&] {
    otherGotIt = RunLock().try_lock();
    if (otherGotIt) RunLock().unlock();
  });
  other.join();
  EXPECT_FALSE(otherGotIt);
}

}  // namespace
}  // namespace tolmera::engine
