#include "wizard/win32/file_manager.h"

#include <windows.h>

#include <vector>

namespace tolmera::wizard::win32 {

namespace {

// The system's own Windows folder. GetSystemWindowsDirectoryW rather than
// GetWindowsDirectoryW: on a terminal server the latter may give a private
// folder of the user for a program not marked as aware of it.
std::wstring WindowsFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  UINT length = GetSystemWindowsDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
  if (length >= buffer.size()) {
    buffer.resize(length + 1);
    length = GetSystemWindowsDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
  }
  if (length == 0 || length >= buffer.size()) return {};
  std::wstring folder(buffer.data(), length);
  if (folder.back() == L'\\') folder.pop_back();  // "C:\" on an odd installation
  return folder;
}

}  // namespace

bool StartFileManager(const std::u16string& arguments) {
  const std::wstring folder = WindowsFolder();
  if (folder.empty()) return false;
  const std::wstring program = folder + L"\\explorer.exe";
  std::wstring commandLine = L"\"" + program + L"\" " + std::wstring(arguments.begin(), arguments.end());

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace tolmera::wizard::win32
