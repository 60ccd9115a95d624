#include "app/win32/main_window_win.h"

#include <algorithm>

#include "util/ansi.h"

namespace {

constexpr int kWidth = 591;
constexpr int kHeight = 287;
constexpr int kStatusPartRight = 585;
constexpr UINT_PTR kPollTimerId = 1000;
constexpr char kWindowClass[] = "QuenloMainWindow";
constexpr char kTimerClass[] = "QuenloPollTimer";

// Control and menu identifiers; 1 and 2 (IDOK, IDCANCEL) stay free, so Enter
// and Esc run no control's command.
enum ControlId : int {
  kManifestLabel = 101,
  kManifestEdit,
  kMarkLabel,
  kFragmentLabel,
  kFragmentEdit,
  kStartNormalButton,
  kStartAdvancedButton,
  kStopButton,
  kContactButton,
  kStatusBar,
  kInstructionsMenuItem = 201,
  kSniffToolMenuItem,
  kAboutMenuItem,
};

const COLORREF kFieldLabelColour = RGB(0, 136, 255);
const COLORREF kMarkColour = RGB(255, 0, 0);
const COLORREF kEditTextColour = RGB(64, 0, 128);
const COLORREF kEditBackground = RGB(255, 255, 255);

void RegisterClasses(WNDPROC window_proc, WNDPROC timer_proc) {
  WNDCLASSEXA window_class = {};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = window_proc;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  window_class.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kWindowClass;
  RegisterClassExA(&window_class);

  WNDCLASSEXA timer_class = {};
  timer_class.cbSize = sizeof timer_class;
  timer_class.lpfnWndProc = timer_proc;
  timer_class.hInstance = GetModuleHandleA(nullptr);
  timer_class.lpszClassName = kTimerClass;
  RegisterClassExA(&timer_class);
}

std::string WindowText(HWND window) {
  std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(
      static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

MainWindow::MainWindow(MainWindowActions actions) : actions_(std::move(actions)) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterClasses(WindowProc, TimerProc);
  edit_brush_ = CreateSolidBrush(kEditBackground);

  // Caption, system menu and close box on a fixed border; no minimise or
  // maximise box, no extended style.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  window_ = CreateWindowExA(0, kWindowClass, util::Ansi("Quenlo V3.0 (测试版) by Zanth").c_str(),
                            style, CW_USEDEFAULT, CW_USEDEFAULT, kWidth, kHeight, nullptr, nullptr,
                            GetModuleHandleA(nullptr), this);
  BuildMenu();
  BuildControls();
  CentreOnScreen(window_, kWidth, kHeight);
}

MainWindow::~MainWindow() {
  if (IsWindow(window_)) DestroyWindow(window_);
  DeleteObject(edit_brush_);
}

void MainWindow::Show() {
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  SetFocus(manifest_edit_);
}

void MainWindow::BuildMenu() {
  HMENU help = CreatePopupMenu();
  AppendMenuA(help, MF_STRING, kInstructionsMenuItem, util::Ansi("使用说明").c_str());
  AppendMenuA(help, MF_STRING, kSniffToolMenuItem, util::Ansi("嗅探工具").c_str());
  AppendMenuA(help, MF_STRING, kAboutMenuItem, util::Ansi("关于").c_str());
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), util::Ansi("帮助").c_str());
  SetMenu(window_, bar);
}

void MainWindow::BuildControls() {
  const DWORD label = SS_CENTERIMAGE | SS_NOPREFIX;
  AddControl(window_, "STATIC", util::Ansi("manifest："), label | SS_LEFT, 0, kManifestLabel,
             {8, 24, 72, 24});
  AddControl(window_, "STATIC", "*", label | SS_CENTER, 0, kMarkLabel, {552, 24, 16, 24});
  AddControl(window_, "STATIC", util::Ansi("fragment："), label | SS_LEFT, 0, kFragmentLabel,
             {8, 72, 72, 24});

  const DWORD edit = WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
  manifest_edit_ =
      AddControl(window_, "EDIT", "", edit, WS_EX_STATICEDGE, kManifestEdit, {88, 24, 456, 24});
  fragment_edit_ =
      AddControl(window_, "EDIT", "", edit, WS_EX_STATICEDGE, kFragmentEdit, {88, 72, 456, 24});
  // 0: the system's largest length.
  SendMessageA(manifest_edit_, EM_LIMITTEXT, 0, 0);
  SendMessageA(fragment_edit_, EM_LIMITTEXT, 0, 0);

  const DWORD button = WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER;
  AddControl(window_, "BUTTON", util::Ansi("开始(普通)"), button, 0, kStartNormalButton,
             {88, 136, 88, 40});
  AddControl(window_, "BUTTON", util::Ansi("开始(高级)"), button, 0, kStartAdvancedButton,
             {240, 136, 88, 40});
  AddControl(window_, "BUTTON", util::Ansi("终止"), button, 0, kStopButton, {376, 136, 64, 40});
  AddControl(window_, "BUTTON", util::Ansi("联系我"), button, 0, kContactButton,
             {480, 136, 64, 40});

  // Docked at the bottom, without size grip, one part up to 585.
  status_bar_ = AddControl(window_, STATUSCLASSNAMEA, "", CCS_BOTTOM, 0, kStatusBar, {0, 0, 0, 0});
  int parts[] = {kStatusPartRight};
  SendMessageA(status_bar_, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts));
  ShowStatusText(util::Ansi("就绪！"));

  // PollTimer lives on an invisible child window of its own.
  timer_window_ = CreateWindowExA(0, kTimerClass, "", WS_CHILD, 0, 0, 0, 0, window_, nullptr,
                                  GetModuleHandleA(nullptr), this);
}

void MainWindow::Run(const std::function<void()>& action) const {
  if (action) action();
}

void MainWindow::ShowStatusText(const std::string& text) {
  // Stored, so that a later re-layout of the bar shows it again.
  status_text_ = text;
  const std::string shown =
      progress_text_.empty() ? status_text_ : status_text_ + "  " + progress_text_;
  SendMessageA(status_bar_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(shown.c_str()));
}

void MainWindow::ShowProgress(const ProgressView* view) {
  // The bar's one part carries the figures after the status text.
  progress_text_ = view == nullptr ? std::string() : view->bar_text + "  " + view->figures;
  ShowStatusText(status_text_);
}

std::string MainWindow::StatusText() const { return status_text_; }

void MainWindow::SetPollPeriod(int milliseconds) {
  milliseconds = std::max(milliseconds, 0);
  // The period it has already keeps the running interval.
  if (milliseconds == poll_period_) return;
  if (poll_period_ > 0) KillTimer(timer_window_, kPollTimerId);
  poll_period_ = milliseconds;
  if (milliseconds > 0)
    SetTimer(timer_window_, kPollTimerId, static_cast<UINT>(milliseconds), nullptr);
}

std::string MainWindow::EditText(EditBox box) const {
  return WindowText(box == EditBox::kManifest ? manifest_edit_ : fragment_edit_);
}

bool MainWindow::IsOpen() const {
  return !closed_ && IsWindow(window_) && IsWindowVisible(window_);
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  return self ? self->Handle(message, wparam, lparam)
              : DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK MainWindow::TimerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrA(
        window, GWLP_USERDATA,
        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == WM_TIMER && wparam == kPollTimerId && self) {
    self->Run(self->actions_.poll_tick);
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case kStartNormalButton:
          Run(actions_.start_normal);
          return 0;
        case kStartAdvancedButton:
          Run(actions_.start_advanced);
          return 0;
        case kStopButton:
          Run(actions_.stop);
          return 0;
        case kContactButton:
          Run(actions_.contact);
          return 0;
        case kInstructionsMenuItem:
          Run(actions_.instructions);
          return 0;
        case kSniffToolMenuItem:
          Run(actions_.sniff_tool);
          return 0;
        case kAboutMenuItem:
          Run(actions_.about);
          return 0;
      }
      return 0;
    case WM_CTLCOLORSTATIC: {
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lparam));
      return PaintLabel(reinterpret_cast<HDC>(wparam),
                        id == kMarkLabel ? kMarkColour : kFieldLabelColour);
    }
    case WM_CTLCOLOREDIT:
      SetTextColor(reinterpret_cast<HDC>(wparam), kEditTextColour);
      SetBkColor(reinterpret_cast<HDC>(wparam), kEditBackground);
      return reinterpret_cast<LRESULT>(edit_brush_);
    case WM_SIZE:
      // The bar docks itself at the bottom when its parent changes size.
      SendMessageA(status_bar_, WM_SIZE, 0, 0);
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
      if (poll_period_ > 0) KillTimer(timer_window_, kPollTimerId);
      poll_period_ = 0;
      Run(actions_.closing);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window_, message, wparam, lparam);
}
