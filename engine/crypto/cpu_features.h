// Which instruction-set paths the crypto code may take. The choice is made at
// run time from the processor's feature bits, so the binary itself stays
// baseline x86-64; every accelerated path gives the same bytes as the portable
// one.
#pragma once

namespace tolmera::engine {

// The processor has AES-NI (with SSE4.1).
bool CpuHasAesNi();
// The processor has the SHA extensions (with SSE4.1).
bool CpuHasShaNi();
// The processor has carry-less multiplication (PCLMULQDQ, with SSE4.1).
bool CpuHasPclmul();

// Turns the accelerated paths on (the default) or off. Off forces the portable
// code everywhere; tests use it to run both paths on one machine. The
// environment variable TOLMERA_CRYPTO_PORTABLE=1 turns them off at start.
void SetCryptoAcceleration(bool enabled);
bool CryptoAccelerationEnabled();

// The paths actually taken: the processor has the feature and acceleration is on.
bool UseAesNi();
bool UseShaNi();
bool UsePclmul();

}  // namespace tolmera::engine
