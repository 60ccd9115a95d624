/*
 * Builds and runs the tool's window: registers its class, creates the controls and lays them out
 * in DPI-scaled pixels, places the window beside Quenlo's and routes its keys and messages.
 * Procedure finds the SnifferWindow stored with the window at WM_NCCREATE and hands every later
 * message to Handle, which dispatches to the actions. Shown beside Quenlo without the focus, the
 * window sets a deadline in leave_focus_until_; an activation made by no click before then posts
 * kLeaveFocusMessage, which gives the foreground back to Quenlo's window.
 */
#include "sniffer_window_win.h"

#include "beside_quenlo_win.h"
#include "sniffer_window_ids.h"

namespace {

// Quenlo's colours: blue labels, red for a failure.
constexpr COLORREF kLabelColour = RGB(0, 136, 255);
constexpr COLORREF kErrorColour = RGB(255, 0, 0);
// At 96 DPI; the window scales them by the system's DPI (it is DPI aware).
constexpr int kWidth = 600, kHeight = 420;
// The frame's smallest size: the address box still shows an address, and
// the list a few of them.
constexpr int kSmallestWidth = 480, kSmallestHeight = 220;
// How long after it is shown beside Quenlo an activation that no click made
// is handed back to Quenlo's window: ample for a busy machine's window
// manager, short enough that a later switch to the tool is the user's.
constexpr DWORD kLeaveFocusMs = 3000;
// One past the search message, so the window's two private messages never collide.
constexpr UINT kLeaveFocusMessage = kSearchMessage + 1;
constexpr int kMargin = 8, kGap = 6, kRow = 24, kButton = 72, kLabel = 72, kStatus = 36;

// The screen DPI is read once, on first use, and falls back to 96 when the device reports none;
// MulDiv rounds, so 600 at 144 DPI gives 900.
int Scaled(int pixels) {
  static const int dpi = [] {
    HDC screen = GetDC(nullptr);
    const int value = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return value > 0 ? value : USER_DEFAULT_SCREEN_DPI;
  }();
  return MulDiv(pixels, dpi, USER_DEFAULT_SCREEN_DPI);
}

// GetKeyState sets the high bit, which makes the value negative, while the key is down.
bool CtrlHeld() { return GetKeyState(VK_CONTROL) < 0; }

}  // namespace

SnifferWindow::SnifferWindow(SniffLimits limits) : limits_(limits) {
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = Procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hIcon = LoadIconW(window_class.hInstance, MAKEINTRESOURCEW(1));
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  window_class.lpszClassName = kSnifferWindowClass;
  RegisterClassExW(&window_class);
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  // font_ must exist before CreateWindowExW, which sends WM_CREATE and so creates the controls
  // that use it before it returns.
  font_ = CreateFontIndirectW(&metrics.lfMessageFont);
  // The handle is not taken from the return value: Procedure stores it at WM_NCCREATE from the
  // this pointer passed as the creation parameter.
  CreateWindowExW(0, kSnifferWindowClass, Wide("嗅探工具").c_str(), WS_OVERLAPPEDWINDOW,
                  CW_USEDEFAULT, CW_USEDEFAULT, Scaled(kWidth), Scaled(kHeight), nullptr, nullptr,
                  window_class.hInstance, this);
}

SnifferWindow::~SnifferWindow() {
  // WM_DESTROY clears window_, so a window already destroyed is not destroyed twice.
  if (window_ != nullptr) DestroyWindow(window_);
  if (font_ != nullptr) DeleteObject(font_);
}

void SnifferWindow::CreateControls() {
  const auto add = [this](const wchar_t* window_class, const char* text, DWORD style,
                          DWORD ex_style, int id) {
    // Controls start at zero size; Layout places them on WM_SIZE.
    HWND control =
        CreateWindowExW(ex_style, window_class, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style,
                        0, 0, 0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
  };
  add(WC_STATICW, "网页地址：", SS_LEFT | SS_CENTERIMAGE, 0, kPageLabel);
  add(WC_EDITW, "", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, kPageEdit);
  add(WC_BUTTONW, "嗅探", WS_TABSTOP | BS_PUSHBUTTON, 0, kSniffButton);
  add(WC_BUTTONW, "停止", WS_TABSTOP | BS_PUSHBUTTON, 0, kStopButton);
  add(WC_STATICW, "输入网页地址，按“嗅探”。", SS_LEFT | SS_NOPREFIX, 0, kStatusLabel);
  add(WC_STATICW, "找到的清单地址（双击复制）：", SS_LEFT, 0, kListLabel);
  add(WC_LISTBOXW, "",
      WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT,
      WS_EX_CLIENTEDGE, kAddressList);
  add(WC_BUTTONW, "复制", WS_TABSTOP | BS_PUSHBUTTON, 0, kCopyButton);
  add(WC_BUTTONW, "全选", WS_TABSTOP | BS_PUSHBUTTON, 0, kSelectAllButton);
  SendMessageW(Control(kPageEdit), EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(L"http://"));
  // The address box gets the focus the first time the window is activated.
  focus_ = Control(kPageEdit);
  // Starts idle: Sniff enabled, Stop disabled.
  SetRunning(false);
}

void SnifferWindow::Layout() {
  RECT client;
  GetClientRect(window_, &client);
  const int m = Scaled(kMargin), gap = Scaled(kGap), row = Scaled(kRow), button = Scaled(kButton);
  const int width = client.right, height = client.bottom;
  // Sizes are clamped at zero, so a frame made very small passes no negative width or height.
  const auto place = [this](int id, int x, int y, int w, int h) {
    SetWindowPos(Control(id), nullptr, x, y, std::max(w, 0), std::max(h, 0),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  };
  const int label = Scaled(kLabel);
  // The box takes what the label and two buttons leave: a client 600 pixels wide at 96 DPI gives
  // 600 - 16 - 72 - 156 = 356.
  const int edit_width = width - 2 * m - label - 2 * (button + gap);
  place(kPageLabel, m, m, label, row);
  place(kPageEdit, m + label, m, edit_width, row);
  place(kSniffButton, width - m - 2 * button - gap, m, button, row);
  place(kStopButton, width - m - button, m, button, row);
  const int status_top = m + row + gap;
  place(kStatusLabel, m, status_top, width - 2 * m, Scaled(kStatus));
  const int list_label_top = status_top + Scaled(kStatus) + gap;
  place(kListLabel, m, list_label_top, width - 2 * m, row - gap);
  const int list_top = list_label_top + row - gap;
  const int buttons_top = height - m - row;
  // The list fills the height left between its label and the bottom row of buttons.
  place(kAddressList, m, list_top, width - 2 * m, buttons_top - gap - list_top);
  place(kCopyButton, m, buttons_top, button, row);
  place(kSelectAllButton, m + button + gap, buttons_top, button, row);
}

void SnifferWindow::Show(bool in_front) {
  HWND quenlo = FindQuenloWindow();
  RECT main_frame;
  // Without Quenlo's window, or without its frame, the window opens where Windows places it, in
  // front.
  if (quenlo != nullptr && GetWindowRect(quenlo, &main_frame)) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(quenlo, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT own;
    GetWindowRect(window_, &own);
    bool behind = false;
    // The tool's current size, its smallest size and an 8-pixel gap, all scaled, are placed within
    // the work area of the monitor nearest Quenlo's window.
    const RECT placed = PlaceBeside(main_frame, {own.right - own.left, own.bottom - own.top},
                                    {Scaled(kSmallestWidth), Scaled(kSmallestHeight)},
                                    monitor.rcWork, Scaled(8), &behind);
    // Where no side has room, the tool goes behind Quenlo's window rather
    // than over its controls.
    SetWindowPos(window_, behind ? quenlo : nullptr, placed.left, placed.top,
                 placed.right - placed.left, placed.bottom - placed.top,
                 SWP_NOACTIVATE | (behind ? 0 : SWP_NOZORDER));
    // A window placed behind Quenlo is never brought in front.
    in_front = in_front && !behind;
    // Started with Quenlo, the tool leaves it the focus: Quenlo's window is
    // the one the user types the manifest into.
    if (!in_front) {
      leave_focus_to_ = quenlo;
      // The deadline is a tick count 3 seconds ahead; Handle compares it by signed difference.
      leave_focus_until_ = GetTickCount() + kLeaveFocusMs;
      ShowWindow(window_, SW_SHOWNOACTIVATE);
      return;
    }
  }
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
}

bool SnifferWindow::HandleKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  const int id = GetDlgCtrlID(msg.hwnd);
  // Only keys aimed at this window's own controls are taken.
  if (GetParent(msg.hwnd) != window_) return false;
  if (msg.wParam == VK_RETURN && id == kPageEdit) {
    StartSniff();
    return true;
  }
  if (msg.wParam == 'A' && CtrlHeld()) {
    if (id == kPageEdit) SendMessageW(msg.hwnd, EM_SETSEL, 0, -1);
    if (id == kAddressList) SelectAll();
    // Ctrl+A in any other control is left to that control.
    return id == kPageEdit || id == kAddressList;
  }
  if (msg.wParam == 'C' && CtrlHeld() && id == kAddressList) {
    Copy(true);
    return true;
  }
  // Tab goes through the dialog manager, which moves the focus between the WS_TABSTOP controls.
  if (msg.wParam == VK_TAB) return IsDialogMessageW(window_, const_cast<MSG*>(&msg)) != FALSE;
  return false;
}

LRESULT CALLBACK SnifferWindow::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The this pointer passed to CreateWindowExW is stored in the window's user data; messages that
  // come before it go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<SnifferWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    // Setting window_ here lets Handle use it for the messages sent while CreateWindowExW is still
    // running, WM_CREATE among them.
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<SnifferWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return self->Handle(message, wparam, lparam);
}

LRESULT SnifferWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      CreateControls();
      return 0;
    case WM_SIZE:
      Layout();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      info->ptMinTrackSize = {Scaled(kSmallestWidth), Scaled(kSmallestHeight)};
      return 0;
    }
    case WM_ACTIVATE:
      // Activated by no click of the user's right after it was shown beside
      // Quenlo: a window manager that focuses every new window did it (X
      // ones do), and Quenlo's window gets the focus back. A click keeps it.
      if (LOWORD(wparam) == WA_CLICKACTIVE ||
          static_cast<LONG>(GetTickCount() - leave_focus_until_) >= 0) {
        // A click, or an activation once the deadline has passed, ends the hand-back for good; the
        // signed difference keeps the comparison right across GetTickCount's wrap.
        leave_focus_to_ = nullptr;
      } else if (LOWORD(wparam) == WA_ACTIVE && leave_focus_to_ != nullptr) {
        // The hand-back is posted rather than done here, so it runs after this activation has
        // finished.
        PostMessageW(window_, kLeaveFocusMessage, 0, 0);
      }
      // The focus comes back to where it was, the address box at first.
      if (LOWORD(wparam) == WA_INACTIVE) {
        // On deactivation only a focus inside this window is remembered; on activation it is
        // restored.
        if (HWND focus = GetFocus(); focus != nullptr && IsChild(window_, focus)) focus_ = focus;
      } else if (focus_ != nullptr) {
        SetFocus(focus_);
      }
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam));
      return 0;
    case WM_CTLCOLORSTATIC: {
      const bool is_status = reinterpret_cast<HWND>(lparam) == Control(kStatusLabel);
      SetTextColor(reinterpret_cast<HDC>(wparam),
                   is_status && status_is_error_ ? kErrorColour : kLabelColour);
      SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_BTNFACE));
      // The returned brush paints the labels' background in the dialog colour; only the status
      // label turns red, and only while its text is an error.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case kLeaveFocusMessage:
      // Quenlo's window may have closed since; then the hand-back does nothing.
      if (leave_focus_to_ != nullptr && IsWindow(leave_focus_to_))
        SetForegroundWindow(leave_focus_to_);
      leave_focus_to_ = nullptr;
      return 0;
    case kSearchMessage:
      OnSearchEvent(static_cast<unsigned>(wparam), reinterpret_cast<SearchEvent*>(lparam));
      return 0;
    case WM_DESTROY:
      // Cancels a running search so it posts nothing to the closing window; clearing window_ keeps
      // the destructor from destroying it again.
      search_.reset();
      PostQuitMessage(0);
      window_ = nullptr;
      return 0;
    default:
      return DefWindowProcW(window_, message, wparam, lparam);
  }
}

void SnifferWindow::OnCommand(int id, int code) {
  if (id == kSniffButton && code == BN_CLICKED) StartSniff();
  if (id == kStopButton && code == BN_CLICKED) Stop();
  if (id == kCopyButton && code == BN_CLICKED) Copy(false);
  if (id == kSelectAllButton && code == BN_CLICKED) SelectAll();
  // A double-click copies only the selection, which its clicks have just made.
  if (id == kAddressList && code == LBN_DBLCLK) Copy(true);
}
