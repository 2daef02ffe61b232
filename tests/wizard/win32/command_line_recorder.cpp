// Stands in for a program that the code under test starts: writes the path it
// was started from, the show command it was given (-1 for none) and its
// command line, one per line in UTF-16, to the file named by the environment
// variable TOLMERA_RECORDER_OUTPUT. The file appears whole or not at all.
#include <windows.h>

#include <string>

int main() {
  wchar_t output[MAX_PATH];
  const DWORD outputLength = GetEnvironmentVariableW(L"TOLMERA_RECORDER_OUTPUT", output, MAX_PATH);
  if (outputLength == 0 || outputLength >= MAX_PATH) return 1;
  wchar_t module[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  GetStartupInfoW(&startup);
  const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : -1;
  const std::wstring record = std::wstring(module) + L"\n" + std::to_wstring(show) + L"\n" + GetCommandLineW();

  const std::wstring part = std::wstring(output) + L".part";
  const HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, record.data(), static_cast<DWORD>(record.size() * sizeof(wchar_t)), &written, nullptr);
  CloseHandle(file);
  return ok && MoveFileExW(part.c_str(), output, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
