#pragma once

// The Windows API for the native windows, the ANSI variants throughout.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// These need <windows.h> before them.
#include <commctrl.h>

#include <string>

#include "app/main_window_layout.h"

// Creates a child control at a fixed place in the parent's client area, in
// the default GUI font.
HWND AddControl(HWND parent, const char* window_class, const std::string& text, DWORD style,
                DWORD ex_style, int id, const ControlArea& area);

// Places the window so that its outer frame is centred on the screen:
// ((screen width - width) / 2, (screen height - height) / 2).
void CentreOnScreen(HWND window, int width, int height);

// Colours a label's text on the button face, for WM_CTLCOLORSTATIC.
LRESULT PaintLabel(HDC dc, COLORREF text_colour);

// Handles the keys that the windows share: Esc without Ctrl, Shift or Alt in
// the window or one of its controls closes it (WM_CLOSE); Tab moves the focus
// between its tab stops. True when the message was taken.
bool HandleWindowKeys(HWND window, MSG* msg);
