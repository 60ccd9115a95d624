#pragma once

// The Windows API for the native windows. Texts on screen go through the wide
// (W) calls, converted from the program's code page 936 strings, so they read
// right whatever the system's ANSI code page is; file paths keep the ANSI
// calls.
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

// The program's code page: its texts are these bytes on every system.
inline constexpr UINT kTextCodePage = 936;

// A code page 936 text as the wide text that the W calls draw.
std::wstring ScreenText(const std::string& text);

// A length laid out for 96 DPI, at the system's DPI (the program is DPI
// aware: Windows does not stretch its windows).
int Scaled(int pixels);
ControlArea Scaled(const ControlArea& area);

// Creates a child control in the default GUI font. `area` is the control's
// place in the parent's client area at 96 DPI; it is scaled to the system's.
HWND AddControl(HWND parent, const wchar_t* window_class, const std::string& text, DWORD style,
                DWORD ex_style, int id, const ControlArea& area);

// Sizes the window to `width` x `height` outside (at 96 DPI, scaled) and
// places it so that its outer frame is centred on the screen:
// ((screen width - width) / 2, (screen height - height) / 2).
void CentreOnScreen(HWND window, int width, int height);

// Colours a label's text on the button face, for WM_CTLCOLORSTATIC.
LRESULT PaintLabel(HDC dc, COLORREF text_colour);

// Handles the keys that the windows share: Esc without Ctrl, Shift or Alt in
// the window or one of its controls closes it (WM_CLOSE); Tab moves the focus
// between its tab stops. True when the message was taken.
bool HandleWindowKeys(HWND window, MSG* msg);
