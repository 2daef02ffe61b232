/*
 * Finds and inspects this process's own top-level windows by enumeration. WaitForOwnWindow polls
 * EnumWindows with MatchWindow until a visible window of the wanted class shows the wanted text.
 * WindowWatcher runs that wait, and then its answer, on a separate thread so the test thread can
 * sit in a modal loop.
 */
#include "tests/support/window_watch.h"

#include <utility>

#include "tests/e2e/wizard_driver.h"

namespace tolmera::testing {

namespace {

struct Search {
  const wchar_t* className;
  const std::wstring* text;
  HWND found;
};

BOOL CALLBACK AppendText(HWND child, LPARAM param) {
  auto* texts = reinterpret_cast<std::wstring*>(param);
  // The separator goes only between texts, so a single control gives its text alone.
  if (!texts->empty()) *texts += L"|";
  *texts += WindowText(child);
  return TRUE;
}

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  wchar_t name[128];
  GetClassNameW(window, name, 128);
  if (wcscmp(name, search->className) != 0) return TRUE;
  if (!search->text->empty() && WindowText(window).find(*search->text) == std::wstring::npos &&
      ChildTexts(window).find(*search->text) == std::wstring::npos) {
    return TRUE;
  }
  search->found = window;
  // Returning FALSE stops EnumWindows at the first match.
  return FALSE;
}

}  // namespace

HWND WaitForOwnWindow(const wchar_t* className, const std::wstring& text, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    Search search{className, &text, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    // One full enumeration runs even with a zero timeout, and the 50 ms sleep keeps the poll from
    // spinning.
    if (search.found || GetTickCount64() >= end) return search.found;
    Sleep(50);
  }
}

std::wstring ChildTexts(HWND window) {
  std::wstring texts;
  EnumChildWindows(window, AppendText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

RECT ClientBounds(HWND control) {
  RECT bounds{};
  GetWindowRect(control, &bounds);
  // A RECT is two POINTs in a row, so mapping two points from screen coordinates converts both
  // corners at once.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

WindowWatcher::WindowWatcher(const wchar_t* className, std::wstring text, std::function<void(HWND)> answer)
    : thread_([this, className, text = std::move(text), answer = std::move(answer)] {
        if (const HWND window = WaitForOwnWindow(className, text)) {
          found_ = true;
          answer(window);
        }
      }) {}

void SaveArtifactScreenshot(HWND window, const std::wstring& name) {
  const std::wstring folder = testing::ArtifactsFolder();
  // Without the artifacts folder no screenshot is taken.
  if (!folder.empty()) testing::SaveScreenshot(window, folder + L"\\" + name);
}

}  // namespace tolmera::testing
