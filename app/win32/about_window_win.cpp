// The About window as a native window, and the About command that shows it
// modally: 308 x 214 outside, centred, a caption without system menu on a
// fixed border, no taskbar button; its button and Esc close it.
#include <vector>

#include "app/maker_contact.h"
#include "app/side_commands.h"
#include "app/win32/win32_window.h"
#include "app/win32/window_loop.h"
#include "util/ansi.h"

namespace {

constexpr int kWidth = 308;
constexpr int kHeight = 214;
constexpr char kAboutClass[] = "QuenloAboutWindow";

enum ControlId : int { kProductLabel = 101, kContactLabel, kOkButton };

const COLORREF kProductColour = RGB(144, 0, 255);
const COLORREF kContactColour = RGB(255, 0, 0);

// The state of the one About window that is open.
struct AboutState {
  HWND window = nullptr;
  HFONT product_font = nullptr;
  bool destroyed = false;
  // The program's other top-level windows with the enabled state each had.
  std::vector<std::pair<HWND, bool>> disabled;
};

void RestoreOthers(AboutState& state) {
  for (const auto& [window, enabled] : state.disabled) EnableWindow(window, enabled);
  state.disabled.clear();
}

LRESULT CALLBACK AboutProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE)
    SetWindowLongPtrA(
        window, GWLP_USERDATA,
        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams));
  auto* state = reinterpret_cast<AboutState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_COMMAND:
      // The close is queued: the click handler returns before the window goes.
      if (LOWORD(wparam) == kOkButton) PostMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_CTLCOLORSTATIC:
      return PaintLabel(reinterpret_cast<HDC>(wparam),
                        GetDlgCtrlID(reinterpret_cast<HWND>(lparam)) == kProductLabel
                            ? kProductColour
                            : kContactColour);
    case WM_CLOSE:
      // The other windows get their state back before this one goes, so the
      // activation returns to them.
      if (state) RestoreOthers(*state);
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      if (state) state->destroyed = true;
      return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

BOOL CALLBACK DisableOther(HWND window, LPARAM lparam) {
  auto* state = reinterpret_cast<AboutState*>(lparam);
  if (window == state->window || !IsWindowVisible(window)) return TRUE;
  state->disabled.emplace_back(window, IsWindowEnabled(window) != FALSE);
  EnableWindow(window, FALSE);
  return TRUE;
}

HFONT CreateProductFont() {
  return CreateFontA(-18, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH,
                     util::Ansi("微软雅黑").c_str());
}

}  // namespace

void AboutCommand() {
  WNDCLASSEXA about_class = {};
  about_class.cbSize = sizeof about_class;
  about_class.lpfnWndProc = AboutProc;
  about_class.hInstance = GetModuleHandleA(nullptr);
  about_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  about_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  about_class.lpszClassName = kAboutClass;
  RegisterClassExA(&about_class);  // fails harmlessly when already registered

  AboutState state;
  // A tool window has no taskbar button; a caption without WS_SYSMENU has
  // no close box.
  state.window = CreateWindowExA(WS_EX_TOOLWINDOW, kAboutClass, util::Ansi("关于").c_str(),
                                 WS_POPUP | WS_CAPTION, 0, 0, kWidth, kHeight, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), &state);
  if (state.window == nullptr) return;
  const DWORD label = SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX;
  HWND product =
      AddControl(state.window, "STATIC", "Quenlo V3.0", label, 0, kProductLabel, {58, 16, 185, 40});
  state.product_font = CreateProductFont();
  SendMessageA(product, WM_SETFONT, reinterpret_cast<WPARAM>(state.product_font), FALSE);
  const std::string number = ReadMakerContact().number;
  AddControl(state.window, "STATIC", number.empty() ? util::Ansi("版本 3.0 测试版") : number, label,
             0, kContactLabel, {95, 96, 112, 32});
  HWND ok = AddControl(state.window, "BUTTON", util::Ansi("知道了"),
                       WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER, 0, kOkButton,
                       {106, 136, 89, 32});
  CentreOnScreen(state.window, kWidth, kHeight);

  EnumThreadWindows(GetCurrentThreadId(), DisableOther, reinterpret_cast<LPARAM>(&state));
  RegisterKeyWindow(state.window);
  ShowWindow(state.window, SW_SHOW);
  SetFocus(ok);
  // Timer ticks and the other windows' own messages go on in this loop.
  RunMessageLoop(&state.destroyed);
  UnregisterKeyWindow(state.window);
  if (IsWindow(state.window)) {
    RestoreOthers(state);
    DestroyWindow(state.window);
  }
  DeleteObject(state.product_font);
}
