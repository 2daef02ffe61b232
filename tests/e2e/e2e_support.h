// What the end-to-end test files share: the stub under test and screenshots
// into the artifacts folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/wizard_driver.h"

namespace tolmera::testing {

inline constexpr DWORD kWindowTimeoutMs = 20000;

inline std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

// A program named by an environment variable (a Unix or Windows path), as Wine
// sees it; empty when the variable is not set.
inline std::wstring ProgramFromEnvironment(const wchar_t* variable) {
  wchar_t buffer[1024];
  const DWORD n = GetEnvironmentVariableW(variable, buffer, 1024);
  return n > 0 && n < 1024 ? WindowsPath(buffer) : std::wstring();
}

inline std::wstring StubPath() { return ProgramFromEnvironment(L"TOLMERA_STUB"); }

inline void Screenshot(HWND window, const std::wstring& name) {
  const std::wstring folder = ArtifactsFolder();
  if (!folder.empty()) {
    EXPECT_TRUE(SaveScreenshot(window, folder + L"\\" + name)) << "screenshot";
  }
}

}  // namespace tolmera::testing
