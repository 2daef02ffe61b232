// The wizard stub's entry point: creates the wizard window, runs the start-up
// sequence over the container appended to this executable, and runs the
// message loop until the application is asked to end.
#include <windows.h>

#include <commctrl.h>

#include "wizard/shared_state.h"
#include "platform/filesystem.h"
#include "wizard/controller.h"
#include "wizard/startup.h"
#include "wizard/win32/dlg_main.h"
#include "ui/win32/engine_prompts.h"

namespace {

using tolmera::wizard::TDlgMainController;
using tolmera::wizard::win32::TDlgMain;
using tolmera::ui::win32::TZFWindowsPrompts;

// An installer is often run from a download folder where anyone may have
// dropped a DLL: system DLLs are loaded from System32 only. Windows 7 without
// its loader update lacks SetDefaultDllDirectories; there at least the
// current folder leaves the search path.
void RestrictDllSearch() {
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel32, "SetDefaultDllDirectories")));
  if (!setDefault || !setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) SetDllDirectoryW(L"");
}

// Ends when the window asks for the end of the application (checked after
// every message, so a request made inside a modal loop takes effect once
// that loop has returned here) or when WM_QUIT arrives.
int RunMessageLoop(TDlgMain& window) {
  MSG message;
  while (!window.TerminateRequested()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    if (IsDialogMessageW(window.Handle(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  RestrictDllSearch();

  INITCOMMONCONTROLSEX commonControls{sizeof(commonControls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&commonControls);

  const std::u16string exePath = tolmera::platform::OwnExecutablePath();
  const std::u16string title = tolmera::wizard::ApplicationTitle(exePath);
  TDlgMain window(instance, title);
  if (!window.Handle()) return 1;

  tolmera::wizard::SharedState state;
  tolmera::wizard::FormCreate(state, window, exePath);
  // The controller takes the window's clicks and timer from here on.
  TDlgMainController controller(window, state);
  // The questions the controller leaves to the engine (a full disk, a disk
  // request) are asked over the wizard window. Runs happen only inside the
  // message loop below, so the prompts outlive every run.
  TZFWindowsPrompts enginePrompts(window.Handle(), title);
  controller.ZipArchiver1.Prompts = &enginePrompts;
  int result = 0;
  if (!window.TerminateRequested()) {
    window.Show();
    result = RunMessageLoop(window);
  }
  controller.ApplicationEnds();
  return result;
}
