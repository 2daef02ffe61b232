/*
 * Reads CPUID once, on first use, into a function-local static. The acceleration switch is an
 * atomic flag seeded from TOLMERA_CRYPTO_PORTABLE. Each Use* function ANDs the feature bit with
 * that flag on every call, so SetCryptoAcceleration affects later calls.
 */
#include "engine/crypto/cpu_features.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define TOLMERA_X86 1
#endif

namespace tolmera::engine {

namespace {

struct CpuFeatures {
  bool aes = false;
  bool sha = false;
  bool pclmul = false;
};

CpuFeatures DetectFeatures() {
  CpuFeatures features;
#ifdef TOLMERA_X86
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // If CPUID leaf 1 is unavailable, every feature stays false.
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return features;
  const bool ssse3 = (ecx & (1u << 9)) != 0;
  const bool sse41 = (ecx & (1u << 19)) != 0;
  // AES (ECX bit 25) and PCLMULQDQ (bit 1) count only together with SSE4.1 (bit 19), which their
  // code is compiled for.
  features.aes = sse41 && (ecx & (1u << 25)) != 0;
  features.pclmul = sse41 && (ecx & (1u << 1)) != 0;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) {
    features.sha = ssse3 && sse41 && (ebx & (1u << 29)) != 0;
  }
#endif
  return features;
}

const CpuFeatures& Features() {
  static const CpuFeatures features = DetectFeatures();
  return features;
}

bool AccelerationFromEnvironment() {
  const char* value = std::getenv("TOLMERA_CRYPTO_PORTABLE");
  // Acceleration stays on when the variable is unset, empty or exactly "0"; any other value, such
  // as "1", turns it off.
  return value == nullptr || *value == '\0' || std::strcmp(value, "0") == 0;
}

std::atomic<bool>& AccelerationFlag() {
  static std::atomic<bool> enabled{AccelerationFromEnvironment()};
  return enabled;
}

}  // namespace

bool CpuHasAesNi() { return Features().aes; }
bool CpuHasShaNi() { return Features().sha; }
bool CpuHasPclmul() { return Features().pclmul; }

// Relaxed order is enough because the flag guards no other data.
void SetCryptoAcceleration(bool enabled) { AccelerationFlag().store(enabled, std::memory_order_relaxed); }
bool CryptoAccelerationEnabled() { return AccelerationFlag().load(std::memory_order_relaxed); }

bool UseAesNi() { return CpuHasAesNi() && CryptoAccelerationEnabled(); }
bool UseShaNi() { return CpuHasShaNi() && CryptoAccelerationEnabled(); }
bool UsePclmul() { return CpuHasPclmul() && CryptoAccelerationEnabled(); }

}  // namespace tolmera::engine
