#include "app/win32/win32_window.h"

HWND AddControl(HWND parent, const char* window_class, const std::string& text, DWORD style,
                DWORD ex_style, int id, const ControlArea& area) {
  HWND control = CreateWindowExA(
      ex_style, window_class, text.c_str(), WS_CHILD | WS_VISIBLE | style, area.left, area.top,
      area.width, area.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
      GetModuleHandleA(nullptr), nullptr);
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
               FALSE);
  return control;
}

void CentreOnScreen(HWND window, int width, int height) {
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT PaintLabel(HDC dc, COLORREF text_colour) {
  SetTextColor(dc, text_colour);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

bool HandleWindowKeys(HWND window, MSG* msg) {
  if (window == nullptr || (msg->hwnd != window && !IsChild(window, msg->hwnd))) return false;
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    // Bit 30: the key was already down, so this is its auto-repeat, as when
    // the Esc that closed a message box is still held. Only a fresh press
    // closes the window.
    if ((msg->lParam & (LPARAM{1} << 30)) != 0) return true;
    const bool held =
        GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_MENU) < 0;
    if (!held) PostMessageA(window, WM_CLOSE, 0, 0);
    return true;
  }
  // Tab and the arrow keys between the tab stops, as in a dialog; the
  // windows give Enter and Esc no command of their own (no control has
  // identifier IDOK or IDCANCEL).
  return IsDialogMessageA(window, msg) != FALSE;
}
