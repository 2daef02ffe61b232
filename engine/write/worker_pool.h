// A fixed set of threads that run submitted tasks in submission order. Each
// task learns which thread runs it (0 to Threads() - 1), so that it can use
// that thread's own state.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tolmera::engine {

class TZFWorkerPool {
 public:
  // `threads` of at least 1.
  explicit TZFWorkerPool(unsigned threads);
  // Drops the tasks not yet started and waits for the running ones.
  ~TZFWorkerPool();
  TZFWorkerPool(const TZFWorkerPool&) = delete;
  TZFWorkerPool& operator=(const TZFWorkerPool&) = delete;

  unsigned Threads() const { return static_cast<unsigned>(threads_.size()); }

  // The task must not throw; report failures through its own result.
  void Submit(std::function<void(unsigned thread)> task);

 private:
  void Run(unsigned thread);

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void(unsigned)>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tolmera::engine
