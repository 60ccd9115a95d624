#pragma once

#include "app/win32/win32_window.h"

// The program's windows that take the shared keys (Esc, Tab): the main
// window, and the About window while it is open.
void RegisterKeyWindow(HWND window);
void UnregisterKeyWindow(HWND window);

// Gives the message to the keys of the window it belongs to, else translates
// and dispatches it.
void DispatchWindowMessage(MSG* msg);

// Runs the message loop until WM_QUIT or until `done` turns true; a WM_QUIT
// that ends a nested loop is posted again for the outer one. Returns the
// exit code of WM_QUIT, or 0.
int RunMessageLoop(const bool* done = nullptr);
