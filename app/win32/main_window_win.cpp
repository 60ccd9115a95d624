#include "app/win32/main_window_win.h"

#include <algorithm>

#include "app/win32/main_window_ids.h"
#include "util/ansi.h"

namespace {

constexpr int kWidth = 591;
constexpr int kHeight = 287;
constexpr int kStatusPartRight = 585;
constexpr int kProgressBarWidth = 72;
constexpr int kFiguresInset = 6;
constexpr UINT_PTR kPollTimerId = 1000;
constexpr wchar_t kWindowClass[] = L"QuenloMainWindow";
constexpr wchar_t kTimerClass[] = L"QuenloPollTimer";
// Longer than any figures a download shows after its percentage: four-digit
// fragment counts, hundreds of megabytes, an hour's time.
constexpr char kWidestFigures[] = "100%  9999/9999 片段  999.9 MB  99.9 MB/s  剩余 9:59:59";

const COLORREF kFieldLabelColour = RGB(0, 136, 255);
const COLORREF kMarkColour = RGB(255, 0, 0);
const COLORREF kEditTextColour = RGB(64, 0, 128);
const COLORREF kEditBackground = RGB(255, 255, 255);

void RegisterClasses(WNDPROC window_proc, WNDPROC timer_proc) {
  // The program's icon (resource 1), in the caption's size and Alt+Tab's.
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = window_proc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  window_class.hIcon =
      static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  window_class.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                       GetSystemMetrics(SM_CXSMICON),
                                                       GetSystemMetrics(SM_CYSMICON), 0));
  if (window_class.hIcon == nullptr) window_class.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kWindowClass;
  RegisterClassExW(&window_class);

  WNDCLASSEXW timer_class = {};
  timer_class.cbSize = sizeof timer_class;
  timer_class.lpfnWndProc = timer_proc;
  timer_class.hInstance = instance;
  timer_class.lpszClassName = kTimerClass;
  RegisterClassExW(&timer_class);
}

// The table's entry of a control or menu identifier; nullptr for none.
template <typename Spec, std::size_t kCount>
const Spec* EntryOf(const Spec (&table)[kCount], int first_id, int id) {
  const int index = id - first_id;
  return index >= 0 && index < static_cast<int>(kCount) ? &table[index] : nullptr;
}

// The width of the text in the window's font, in pixels.
int TextWidth(HWND window, const std::string& text) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
  const std::wstring wide = ScreenText(text);
  SIZE size = {};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return size.cx;
}

// Edit boxes hold addresses, which go on as ANSI text.
std::string WindowText(HWND window) {
  std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(
      static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

Win32MainWindow::Win32MainWindow(MainWindowActions actions) : actions_(std::move(actions)) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  RegisterClasses(WindowProc, TimerProc);
  edit_brush_ = CreateSolidBrush(kEditBackground);

  // Caption, system menu and close box on a fixed border; no minimise or
  // maximise box, no extended style.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  window_ = CreateWindowExW(0, kWindowClass, ScreenText(util::Ansi(kMainWindowTitle)).c_str(),
                            style, CW_USEDEFAULT, CW_USEDEFAULT, Scaled(kWidth), Scaled(kHeight),
                            nullptr, nullptr, GetModuleHandleW(nullptr), this);
  BuildMenu();
  BuildControls();
  CentreOnScreen(window_, kWidth, kHeight);
}

Win32MainWindow::~Win32MainWindow() {
  if (IsWindow(window_)) DestroyWindow(window_);
  DeleteObject(edit_brush_);
}

void Win32MainWindow::Show() {
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  SetFocus(manifest_edit_);
}

void Win32MainWindow::BuildMenu() {
  HMENU help = CreatePopupMenu();
  int id = kFirstMenuItemId;
  for (const MenuItemSpec& item : kHelpMenuItems)
    AppendMenuW(help, MF_STRING, id++, ScreenText(util::Ansi(item.text)).c_str());
  HMENU bar = CreateMenu();
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help),
              ScreenText(util::Ansi(kHelpMenuText)).c_str());
  SetMenu(window_, bar);
}

void Win32MainWindow::BuildControls() {
  const DWORD label = SS_CENTERIMAGE | SS_NOPREFIX;
  const DWORD edit = WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
  const DWORD button = WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER;
  int id = kFirstControlId;
  for (const ControlSpec& spec : kMainWindowControls) {
    const std::string text = util::Ansi(spec.text);
    switch (spec.kind) {
      case ControlKind::kFieldLabel:
        AddControl(window_, L"STATIC", text, label | SS_LEFT, 0, id, spec.area);
        break;
      case ControlKind::kMark:
        AddControl(window_, L"STATIC", text, label | SS_CENTER, 0, id, spec.area);
        break;
      case ControlKind::kEdit: {
        HWND box = AddControl(window_, L"EDIT", text, edit, WS_EX_STATICEDGE, id, spec.area);
        // 0: the system's largest length.
        SendMessageW(box, EM_LIMITTEXT, 0, 0);
        (spec.box == EditBox::kManifest ? manifest_edit_ : fragment_edit_) = box;
        break;
      }
      case ControlKind::kButton:
        AddControl(window_, L"BUTTON", text, button, 0, id, spec.area);
        break;
    }
    ++id;
  }

  // Docked at the bottom, without size grip, one part up to 585.
  status_bar_ = AddControl(window_, STATUSCLASSNAMEW, "", CCS_BOTTOM, 0, kStatusBarId, {});
  SetStatusParts(false);
  ShowStatusText(util::Ansi(kReadyStatusText));
  // While a download runs, the status text gives way to a progress bar and
  // its figures, in parts of their own.
  progress_bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | PBS_SMOOTH, 0, 0, 0, 0,
                                  status_bar_, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(progress_bar_, PBM_SETRANGE32, 0, 100);

  // PollTimer lives on an invisible child window of its own.
  timer_window_ = CreateWindowExW(0, kTimerClass, L"", WS_CHILD, 0, 0, 0, 0, window_, nullptr,
                                  GetModuleHandleW(nullptr), this);
}

void Win32MainWindow::SetStatusParts(bool progress) {
  const int right = Scaled(kStatusPartRight);
  if (!progress) {
    int parts[] = {right};
    SendMessageW(status_bar_, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts));
    return;
  }
  // The figures keep the width of the widest they can say, so that the bar
  // stays put as they grow.
  const int figures =
      TextWidth(status_bar_, util::Ansi(kWidestFigures)) + 2 * Scaled(kFiguresInset);
  const int bar_right = std::max(right / 3, right - figures);
  int parts[] = {std::max(0, bar_right - Scaled(kProgressBarWidth)), bar_right, right};
  SendMessageW(status_bar_, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
  RECT place = {};
  SendMessageW(status_bar_, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&place));
  SetWindowPos(progress_bar_, nullptr, place.left, place.top, place.right - place.left,
               place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32MainWindow::RenderStatusText(const std::string& text) {
  SendMessageW(status_bar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(ScreenText(text).c_str()));
}

void Win32MainWindow::ShowProgress(const ProgressView* view) {
  const bool shown = progress_shown_;
  progress_shown_ = view != nullptr;
  if (view == nullptr) {
    if (!shown) return;
    ShowWindow(progress_bar_, SW_HIDE);
    SetStatusParts(false);
    RenderStatusText(StatusText());
    return;
  }
  if (!shown) {
    SetStatusParts(true);
    RenderStatusText(StatusText());
  }
  // A live stream has no end to measure: the bar runs as a marquee.
  const LONG_PTR style = GetWindowLongPtrW(progress_bar_, GWL_STYLE);
  const bool live = view->percent < 0;
  if (live != ((style & PBS_MARQUEE) != 0)) {
    SetWindowLongPtrW(progress_bar_, GWL_STYLE, live ? style | PBS_MARQUEE : style & ~PBS_MARQUEE);
    SendMessageW(progress_bar_, PBM_SETMARQUEE, live, 0);
  }
  if (!live) SendMessageW(progress_bar_, PBM_SETPOS, std::min(view->percent, 100), 0);
  const std::string figures = view->bar_text + "  " + view->figures;
  SendMessageW(status_bar_, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(ScreenText(figures).c_str()));
  if (!shown) ShowWindow(progress_bar_, SW_SHOWNA);
}

void Win32MainWindow::RestartPollTimer(int milliseconds) {
  if (timer_running_) KillTimer(timer_window_, kPollTimerId);
  timer_running_ = milliseconds > 0 && SetTimer(timer_window_, kPollTimerId,
                                                static_cast<UINT>(milliseconds), nullptr) != 0;
}

std::string Win32MainWindow::EditText(EditBox box) const {
  return WindowText(box == EditBox::kManifest ? manifest_edit_ : fragment_edit_);
}

bool Win32MainWindow::IsOpen() const {
  return !closed_ && IsWindow(window_) && IsWindowVisible(window_);
}

LRESULT CALLBACK Win32MainWindow::WindowProc(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<Win32MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return self ? self->Handle(message, wparam, lparam)
              : DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK Win32MainWindow::TimerProc(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(
        window, GWLP_USERDATA,
        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_TIMER && wparam == kPollTimerId && self) {
    RunAction(self->actions_, &MainWindowActions::poll_tick);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32MainWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (const ControlSpec* control = EntryOf(kMainWindowControls, kFirstControlId, id))
        RunAction(actions_, control->action);
      else if (const MenuItemSpec* item = EntryOf(kHelpMenuItems, kFirstMenuItemId, id))
        RunAction(actions_, item->action);
      return 0;
    }
    case WM_CTLCOLORSTATIC: {
      const ControlSpec* control = EntryOf(kMainWindowControls, kFirstControlId,
                                           GetDlgCtrlID(reinterpret_cast<HWND>(lparam)));
      const bool mark = control != nullptr && control->kind == ControlKind::kMark;
      return PaintLabel(reinterpret_cast<HDC>(wparam), mark ? kMarkColour : kFieldLabelColour);
    }
    case WM_CTLCOLOREDIT:
      SetTextColor(reinterpret_cast<HDC>(wparam), kEditTextColour);
      SetBkColor(reinterpret_cast<HDC>(wparam), kEditBackground);
      return reinterpret_cast<LRESULT>(edit_brush_);
    case WM_SIZE:
      // The bar docks itself at the bottom when its parent changes size.
      SendMessageW(status_bar_, WM_SIZE, 0, 0);
      return 0;
    case WM_CLOSE:
      // A disabled window (under a message box or the About window) takes
      // no close request.
      if (!IsWindowEnabled(window_) || closed_) return 0;
      closed_ = true;
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      // The will-be-destroyed event: the window and its controls still exist.
      closed_ = true;
      if (timer_running_) KillTimer(timer_window_, kPollTimerId);
      timer_running_ = false;
      ForgetPollPeriod();
      RunAction(actions_, &MainWindowActions::closing);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}
