/*
 * Runs one function on a Win32 thread that the constructor starts. Join waits for the thread and
 * closes its handle once, and the destructor calls Join. The function and the handle live in a
 * heap object whose address the thread receives, so that object stays in place while the thread
 * runs.
 */
#include "platform/side_thread.h"

#include <windows.h>

#include "platform/standard_errors.h"

namespace tolmera::platform {

struct SideThread::System {
  std::function<void()> work;
  HANDLE thread = nullptr;

  static DWORD WINAPI Run(void* self) {
    static_cast<System*>(self)->work();
    return 0;
  }
};

SideThread::SideThread(std::function<void()> work) : system_(std::make_unique<System>()) {
  system_->work = std::move(work);
  system_->thread = CreateThread(nullptr, 0, &System::Run, system_.get(), 0, nullptr);
  // If the thread cannot be created, the constructor throws, so no object exists without a thread
  // behind it.
  if (system_->thread == nullptr) platform::ThrowRuntimeError("cannot start a thread");
}

SideThread::~SideThread() { Join(); }

void SideThread::Join() {
  if (system_->thread == nullptr) return;
  WaitForSingleObject(system_->thread, INFINITE);
  CloseHandle(system_->thread);
  system_->thread = nullptr;
}

unsigned SideThread::ProcessorCount() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
  unsigned count = 0;
  // Counts the set bits of the affinity mask by clearing the lowest set bit on each step: mask
  // 0b1011 gives 3. The result is 1 when the mask cannot be read or is empty.
  for (; process != 0; process &= process - 1) ++count;
  return count > 0 ? count : 1;
}

}  // namespace tolmera::platform
