// The shared user-interface operations on the native windows: MessageBoxA,
// the status bar's SB_SETTEXTA, SetTimer and a PeekMessageA pump.
#include "app/ui_operations.h"
#include "app/win32/win32_window.h"
#include "app/win32/window_loop.h"

namespace {

constexpr UINT kTaskModal = MB_TASKMODAL;
constexpr int kSystemModal = MB_SYSTEMMODAL;

// Fetches and dispatches what the queue holds, keyboard rules included, and
// returns once it is empty or WM_QUIT is next (that stays for the main loop).
// `filter` narrows what is fetched (PM_QS_* flags), 0 for everything.
void Pump(UINT filter) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | filter) && msg.message != WM_QUIT) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | filter)) break;
    DispatchWindowMessage(&msg);
  }
}

}  // namespace

void ShowMessage(const std::string& text, int flags, const std::string& title) {
  if (MessageHook hook = CurrentMessageHook()) {
    // A test answers the box itself: nothing is shown.
    hook(text, flags, title);
    return;
  }
  UINT style = static_cast<UINT>(flags);
  if ((flags & kSystemModal) == 0) style |= kTaskModal;
  MessageBoxA(nullptr, text.c_str(), title.c_str(), style);
}

void PumpMessages() { Pump(0); }

// Posted and sent messages, timers and repaints; keys and the mouse wait.
void PumpMessagesExceptInput() { Pump(PM_QS_POSTMESSAGE | PM_QS_PAINT | PM_QS_SENDMESSAGE); }
