/*
 * Wraps a Win32 critical section behind lock, unlock and try_lock; the same thread may enter it
 * again. The section sits in a heap object that is initialised in the constructor and deleted in
 * the destructor.
 */
#include "platform/recursive_lock.h"

#include <windows.h>

namespace tolmera::platform {

struct RecursiveLock::System {
  CRITICAL_SECTION section;
};

RecursiveLock::RecursiveLock() : system_(std::make_unique<System>()) { InitializeCriticalSection(&system_->section); }

RecursiveLock::~RecursiveLock() { DeleteCriticalSection(&system_->section); }

void RecursiveLock::lock() { EnterCriticalSection(&system_->section); }

void RecursiveLock::unlock() { LeaveCriticalSection(&system_->section); }

bool RecursiveLock::try_lock() { return TryEnterCriticalSection(&system_->section) != 0; }

}  // namespace tolmera::platform
