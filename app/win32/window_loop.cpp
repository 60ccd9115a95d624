/*
 * Keeps one program-wide list of windows whose shared keys are checked before ordinary dispatch,
 * and runs GetMessageW loops that pass each message through that check; windows are asked in the
 * order they were registered.
 */
#include "app/win32/window_loop.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<HWND>& KeyWindows() {
  static std::vector<HWND> windows;
  return windows;
}

}  // namespace

void RegisterKeyWindow(HWND window) { KeyWindows().push_back(window); }

void UnregisterKeyWindow(HWND window) {
  auto& windows = KeyWindows();
  windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

void DispatchWindowMessage(MSG* msg) {
  for (HWND window : KeyWindows())
    if (HandleWindowKeys(window, msg)) return;
  TranslateMessage(msg);
  DispatchMessageW(msg);
}

int RunMessageLoop(const bool* done) {
  MSG msg;
  while (!(done && *done)) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // A nested loop, one given `done`, posts WM_QUIT again with the same code so that the outer
      // loop ends too.
      if (done) PostQuitMessage(static_cast<int>(msg.wParam));
      return static_cast<int>(msg.wParam);
    }
    if (got < 0) return 1;
    DispatchWindowMessage(&msg);
  }
  return 0;
}
