// The wizard stub's entry point. Without arguments it creates the wizard
// window, runs the start-up sequence over the container appended to this
// executable, and runs the message loop until the application is asked to
// end. Its switches (wizard/setup_switches.h) add a log, an unattended run
// without any window (/S), and the list of switches; its exit code says how
// the installation ended (wizard/exit_codes.h).
#include <windows.h>

#include <commctrl.h>

#include "platform/file_metadata.h"
#include "platform/filesystem.h"
#include "wizard/absolute_path.h"
#include "wizard/controller.h"
#include "wizard/setup_log_file.h"
#include "wizard/setup_switches.h"
#include "wizard/shared_state.h"
#include "wizard/startup.h"
#include "wizard/unattended.h"
#include "wizard/win32/dlg_main.h"
#include "ui/win32/engine_prompts.h"

namespace {

using namespace tolmera::wizard;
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

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// Ends when the window asks for the end of the application (checked after
// every message, so a request made inside a modal loop takes effect once
// that loop has returned here) or when WM_QUIT arrives.
void RunMessageLoop(TDlgMain& window) {
  MSG message;
  while (!window.TerminateRequested()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    if (IsDialogMessageW(window.Handle(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The wizard. Its exit code: the run's (0, or 2 when files failed) once a
// run has finished, 3 when the start-up refused the installer, else 1.
TSetupExitCode RunWizard(HINSTANCE instance, const std::u16string& exePath, const TSetupSwitches& switches,
                         const std::u16string& destination, TInstallLog* log) {
  INITCOMMONCONTROLSEX commonControls{sizeof(commonControls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&commonControls);

  const std::u16string title = ApplicationTitle(exePath);
  TDlgMain window(instance, title);
  if (!window.Handle()) return ecCancelled;

  SharedState state;
  FormCreate(state, window, exePath);
  const bool refused = window.TerminateRequested();
  // The controller takes the window's clicks and timer from here on.
  TDlgMainController controller(window, state);
  controller.Log = log;
  if (switches.Destination) window.SetText(Control::EndDirEdit, destination);
  // The questions the controller leaves to the engine (a full disk, a disk
  // request) are asked over the wizard window. Runs happen only inside the
  // message loop below, so the prompts outlive every run.
  TZFWindowsPrompts enginePrompts(window.Handle(), title);
  controller.ZipArchiver1.Prompts = &enginePrompts;
  // The session ends: a run stops at its next progress event, removing the
  // file it was writing, and the program ends once it has returned.
  window.OnSessionEnd = [&] {
    controller.RequestStop();
    window.RequestTerminate();
  };
  if (!refused) {
    window.Show();
    RunMessageLoop(window);
  }
  controller.ApplicationEnds();
  if (refused) return ecDamaged;
  const auto run = controller.RunResult;
  return run && (*run == ecInstalled || *run == ecSomeFilesFailed) ? *run : ecCancelled;
}

// The unattended installation that a console signal stops.
TUnattendedInstall* g_unattended = nullptr;

// Ctrl+C, Ctrl+Break, the console closing, the session ending: the run
// stops cleanly. The handler does not return: the program ends by its own
// exit code once the run has returned (the system ends it after a few
// seconds for a closing console or session in any case).
BOOL WINAPI StopOnConsoleSignal(DWORD) {
  if (g_unattended) g_unattended->RequestStop();
  Sleep(INFINITE);
  return TRUE;
}

TSetupExitCode InstallSilently(const std::u16string& exePath, const TSetupSwitches& switches,
                               const std::u16string& destination, TInstallLog* log) {
  TUnattendedInstall install(exePath, switches.Destination ? destination : u"", switches, log);
  g_unattended = &install;
  // No system box either (a drive without its disk, say): the call fails instead.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // Started from a console (a batch file, a login script), that console's
  // signals reach this program too.
  AttachConsole(ATTACH_PARENT_PROCESS);
  SetConsoleCtrlHandler(StopOnConsoleSignal, TRUE);
  const TSetupExitCode code = install.Run();
  SetConsoleCtrlHandler(StopOnConsoleSignal, FALSE);
  g_unattended = nullptr;
  return code;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  RestrictDllSearch();

  const wchar_t* commandLine = GetCommandLineW();
  const TSetupSwitches switches = ParseSetupSwitches(reinterpret_cast<const char16_t*>(commandLine));
  const std::u16string exePath = tolmera::platform::OwnExecutablePath();
  const std::u16string currentFolder = tolmera::platform::CurrentDirectory();
  const std::u16string destination =
      switches.Destination ? AbsolutePath(*switches.Destination, currentFolder) : DefaultDestination(exePath);
  TSetupLogFile log(switches.LogFile, currentFolder, exePath, destination);

  if (!switches.BadSwitch.empty() || switches.Help) {
    if (!switches.BadSwitch.empty()) log.Note(u"Unknown switch: " + switches.BadSwitch);
    if (!switches.Silent) {
      MessageBoxW(nullptr, Wide(SetupSwitchesHelp(switches.BadSwitch)), Wide(ApplicationTitle(exePath)),
                  MB_OK | (switches.BadSwitch.empty() ? MB_ICONINFORMATION : MB_ICONWARNING));
    }
    return log.Finish(switches.BadSwitch.empty() ? ecInstalled : ecBadSwitches);
  }
  if (switches.Silent) return log.Finish(InstallSilently(exePath, switches, destination, log.Log()));
  return log.Finish(RunWizard(instance, exePath, switches, destination, log.Log()));
}
