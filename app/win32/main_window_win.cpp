/*
 * The native main window, put together from the shared tables. The constructor registers the
 * window and timer classes and creates the hidden top-level window, passing `this` so that
 * WindowProc can bind the object to it. It then builds the Help menu and the controls, numbering
 * the entries of each table upward from their first identifier. WM_COMMAND and WM_CTLCOLORSTATIC
 * turn an identifier back into its table entry through EntryOf. PollTimer ticks go to a separate
 * invisible child window whose procedure runs poll_tick. WM_DESTROY stops the timer, runs the
 * closing action and posts the quit message that ends the message loop.
 */
#include "app/win32/main_window_win.h"

#include "app/win32/main_window_ids.h"
#include "util/ansi.h"

namespace {

constexpr int kWidth = 591;
constexpr int kHeight = 287;
constexpr int kStatusPartRight = 585;
constexpr UINT_PTR kPollTimerId = 1000;
constexpr char kWindowClass[] = "QuenloMainWindow";
constexpr char kTimerClass[] = "QuenloPollTimer";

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

// The table's entry of a control or menu identifier; nullptr for none.
template <typename Spec, std::size_t kCount>
const Spec* EntryOf(const Spec (&table)[kCount], int first_id, int id) {
  // Example: with first_id 101, identifier 103 gives index 2. Identifiers below first_id, or
  // kCount or more above it, give nullptr. So menu identifier 201 (index 100) matches no control
  // entry while the control table has at most 100 entries.
  const int index = id - first_id;
  return index >= 0 && index < static_cast<int>(kCount) ? &table[index] : nullptr;
}

std::string WindowText(HWND window) {
  // One extra byte holds the terminating null. The resize then keeps only the characters that were
  // copied, so the null is dropped.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(
      static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

Win32MainWindow::Win32MainWindow(MainWindowActions actions) : actions_(std::move(actions)) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterClasses(WindowProc, TimerProc);
  edit_brush_ = CreateSolidBrush(kEditBackground);

  // Caption, system menu and close box on a fixed border; no minimise or
  // maximise box, no extended style.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  // No WS_VISIBLE, so the window stays hidden until Show. WindowProc already sets window_ during
  // WM_NCCREATE, before this call returns.
  window_ = CreateWindowExA(0, kWindowClass, util::Ansi(kMainWindowTitle).c_str(), style,
                            CW_USEDEFAULT, CW_USEDEFAULT, kWidth, kHeight, nullptr, nullptr,
                            GetModuleHandleA(nullptr), this);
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
  // Identifiers follow table order from kFirstMenuItemId, the same rule that MenuItemId and
  // EntryOf use. Reordering here alone would bind the menu items to the wrong actions.
  int id = kFirstMenuItemId;
  for (const MenuItemSpec& item : kHelpMenuItems)
    AppendMenuA(help, MF_STRING, id++, util::Ansi(item.text).c_str());
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), util::Ansi(kHelpMenuText).c_str());
  SetMenu(window_, bar);
}

void Win32MainWindow::BuildControls() {
  const DWORD label = SS_CENTERIMAGE | SS_NOPREFIX;
  const DWORD edit = WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
  const DWORD button = WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER;
  int id = kFirstControlId;
  // The identifier advances for every entry, labels included, so ControlId(name) stays the table
  // index plus kFirstControlId.
  for (const ControlSpec& spec : kMainWindowControls) {
    const std::string text = util::Ansi(spec.text);
    switch (spec.kind) {
      case ControlKind::kFieldLabel:
        AddControl(window_, "STATIC", text, label | SS_LEFT, 0, id, spec.area);
        break;
      case ControlKind::kMark:
        AddControl(window_, "STATIC", text, label | SS_CENTER, 0, id, spec.area);
        break;
      case ControlKind::kEdit: {
        HWND box = AddControl(window_, "EDIT", text, edit, WS_EX_STATICEDGE, id, spec.area);
        // 0: the system's largest length.
        SendMessageA(box, EM_LIMITTEXT, 0, 0);
        (spec.box == EditBox::kManifest ? manifest_edit_ : fragment_edit_) = box;
        break;
      }
      case ControlKind::kButton:
        AddControl(window_, "BUTTON", text, button, 0, id, spec.area);
        break;
    }
    ++id;
  }

  // Docked at the bottom, without size grip, one part up to 585.
  status_bar_ = AddControl(window_, STATUSCLASSNAMEA, "", CCS_BOTTOM, 0, kStatusBarId, {});
  // One part whose right edge lies at 585 in client coordinates.
  int parts[] = {kStatusPartRight};
  SendMessageA(status_bar_, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts));
  ShowStatusText(util::Ansi(kReadyStatusText));

  // PollTimer lives on an invisible child window of its own.
  timer_window_ = CreateWindowExA(0, kTimerClass, "", WS_CHILD, 0, 0, 0, 0, window_, nullptr,
                                  GetModuleHandleA(nullptr), this);
}

void Win32MainWindow::RenderStatusText(const std::string& text) {
  // Example: "Ready" with progress "bar  3/5" shows "Ready  bar  3/5". With no progress, the text
  // is shown alone.
  const std::string shown = progress_text_.empty() ? text : text + "  " + progress_text_;
  SendMessageA(status_bar_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(shown.c_str()));
}

void Win32MainWindow::ShowProgress(const ProgressView* view) {
  // The bar's one part carries the figures after the status text.
  progress_text_ = view == nullptr ? std::string() : view->bar_text + "  " + view->figures;
  RenderStatusText(StatusText());
}

void Win32MainWindow::RestartPollTimer(int milliseconds) {
  if (timer_running_) KillTimer(timer_window_, kPollTimerId);
  // A period of 0 or less, or a failing SetTimer, leaves timer_running_ false. Killing the timer
  // first means a later call always replaces the earlier period rather than adding a second timer.
  timer_running_ = milliseconds > 0 && SetTimer(timer_window_, kPollTimerId,
                                                static_cast<UINT>(milliseconds), nullptr) != 0;
}

std::string Win32MainWindow::EditText(EditBox box) const {
  return WindowText(box == EditBox::kManifest ? manifest_edit_ : fragment_edit_);
}

bool Win32MainWindow::IsOpen() const {
  // closed_ is set before DestroyWindow runs, so the window reads as closed during teardown even
  // while its handle is still valid.
  return !closed_ && IsWindow(window_) && IsWindowVisible(window_);
}

LRESULT CALLBACK Win32MainWindow::WindowProc(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  // WM_NCCREATE is the first message that carries lpCreateParams. Any message that comes before it
  // finds no object and goes to DefWindowProcA.
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<Win32MainWindow*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
    // Set here so that Handle can use window_ for messages sent while CreateWindowExA is still
    // running.
    self->window_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32MainWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  return self ? self->Handle(message, wparam, lparam)
              : DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK Win32MainWindow::TimerProc(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
  // The timer window is bound to the same main-window object as the main window itself.
  if (message == WM_NCCREATE) {
    SetWindowLongPtrA(
        window, GWLP_USERDATA,
        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32MainWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // The self check covers messages that arrive before WM_NCCREATE has stored the pointer.
  if (message == WM_TIMER && wparam == kPollTimerId && self) {
    RunAction(self->actions_, &MainWindowActions::poll_tick);
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT Win32MainWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      // The control table is tried first. Identifiers in neither range, such as the status bar's
      // 100, run nothing.
      if (const ControlSpec* control = EntryOf(kMainWindowControls, kFirstControlId, id))
        RunAction(actions_, control->action);
      else if (const MenuItemSpec* item = EntryOf(kHelpMenuItems, kFirstMenuItemId, id))
        RunAction(actions_, item->action);
      return 0;
    }
    case WM_CTLCOLORSTATIC: {
      // A static that is in neither table is painted in the field label colour.
      const ControlSpec* control = EntryOf(kMainWindowControls, kFirstControlId,
                                           GetDlgCtrlID(reinterpret_cast<HWND>(lparam)));
      const bool mark = control != nullptr && control->kind == ControlKind::kMark;
      return PaintLabel(reinterpret_cast<HDC>(wparam), mark ? kMarkColour : kFieldLabelColour);
    }
    case WM_CTLCOLOREDIT:
      SetTextColor(reinterpret_cast<HDC>(wparam), kEditTextColour);
      SetBkColor(reinterpret_cast<HDC>(wparam), kEditBackground);
      // The brush fills the edit background. It belongs to this object and is deleted in the
      // destructor.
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
      // After this, IsWindow is false, so the destructor only deletes the brush.
      if (timer_running_) KillTimer(timer_window_, kPollTimerId);
      timer_running_ = false;
      ForgetPollPeriod();
      RunAction(actions_, &MainWindowActions::closing);
      // This ends RunMessageLoop in main with exit code 0.
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window_, message, wparam, lparam);
}
