// 工具.exe on Windows: the sniffing tool's window and its message loop.
#include "sniffer_window_win.h"

int main() {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  SnifferWindow window;
  if (window.handle() == nullptr) return 1;
  // Quenlo names the tool that the user asked for from its menu; the one it
  // starts with itself leaves it the focus.
  wchar_t in_front[4] = {};
  const DWORD length = GetEnvironmentVariableW(L"QUENLO_TOOL_IN_FRONT", in_front, 4);
  window.Show(length == 1 && in_front[0] == L'1');
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (window.HandleKey(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
