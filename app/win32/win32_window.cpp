#include "app/win32/win32_window.h"

std::wstring ScreenText(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(kTextCodePage, 0, text.data(), size, nullptr, 0);
  if (wide <= 0) return {};
  std::wstring out(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(kTextCodePage, 0, text.data(), size, out.data(), wide);
  return out;
}

int Scaled(int pixels) {
  static const int dpi = [] {
    HDC screen = GetDC(nullptr);
    const int value = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return value > 0 ? value : USER_DEFAULT_SCREEN_DPI;
  }();
  return MulDiv(pixels, dpi, USER_DEFAULT_SCREEN_DPI);
}

ControlArea Scaled(const ControlArea& area) {
  return {Scaled(area.left), Scaled(area.top), Scaled(area.width), Scaled(area.height)};
}

HWND AddControl(HWND parent, const wchar_t* window_class, const std::string& text, DWORD style,
                DWORD ex_style, int id, const ControlArea& area) {
  const ControlArea place = Scaled(area);
  HWND control = CreateWindowExW(
      ex_style, window_class, ScreenText(text).c_str(), WS_CHILD | WS_VISIBLE | style, place.left,
      place.top, place.width, place.height, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
               FALSE);
  return control;
}

void CentreOnScreen(HWND window, int width, int height) {
  width = Scaled(width);
  height = Scaled(height);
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
  return IsDialogMessageW(window, msg) != FALSE;
}
