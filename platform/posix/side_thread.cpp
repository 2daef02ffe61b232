/*
 * Runs SideThread's work on a std::thread started in its constructor; Join joins only while the
 * thread is joinable, so a second Join returns at once, and hardware_concurrency's 0, meaning
 * unknown, becomes 1.
 */
#include "platform/side_thread.h"

#include <thread>

namespace tolmera::platform {

struct SideThread::System {
  std::thread thread;
};

SideThread::SideThread(std::function<void()> work) : system_(std::make_unique<System>()) {
  system_->thread = std::thread(std::move(work));
}

SideThread::~SideThread() { Join(); }

void SideThread::Join() {
  if (system_->thread.joinable()) system_->thread.join();
}

unsigned SideThread::ProcessorCount() {
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? count : 1;
}

}  // namespace tolmera::platform
