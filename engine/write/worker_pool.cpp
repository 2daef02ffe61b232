/*
 * Each thread loops in Run, waiting on ready_ under mutex_ for a queued task or the stop flag.
 * Submit queues a task and wakes one thread; the destructor sets stopping_, empties the queue and
 * joins every thread.
 */
#include "engine/write/worker_pool.h"

#include <algorithm>

namespace tolmera::engine {

TZFWorkerPool::TZFWorkerPool(unsigned threads) {
  // A request for 0 threads still starts one.
  for (unsigned i = 0; i < std::max(1u, threads); ++i) threads_.emplace_back([this, i] { Run(i); });
}

TZFWorkerPool::~TZFWorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    tasks_.clear();
  }
  ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void TZFWorkerPool::Submit(std::function<void(unsigned)> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  ready_.notify_one();
}

void TZFWorkerPool::Run(unsigned thread) {
  for (;;) {
    std::function<void(unsigned)> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (stopping_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task(thread);
  }
}

}  // namespace tolmera::engine
