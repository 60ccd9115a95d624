#pragma once

#include "app/command_window.h"
#include "app/main_window_actions.h"
#include "app/progress_view.h"
#include "app/win32/win32_window.h"

// Quenlo's main window as a native window: 591 x 287 outside, centred, a
// caption with system menu and close box on a fixed border, HelpMenu, the
// labels, edit boxes and buttons at their places, StatusBar docked at the
// bottom and PollTimer on an invisible child window of its own (timer 1000).
// Each control is bound to its action. Closing (close box, Alt+F4, Esc) runs
// the will-be-destroyed action while the window still exists.
class Win32MainWindow : public CommandWindow {
 public:
  // Creates the window hidden, centred on the screen.
  explicit Win32MainWindow(MainWindowActions actions);
  ~Win32MainWindow() override;

  HWND handle() const { return window_; }
  void Show();

  // CommandWindow
  void ShowProgress(const ProgressView* view) override;
  std::string EditText(EditBox box) const override;
  bool IsOpen() const override;

 protected:
  void RenderStatusText(const std::string& text) override;
  void RestartPollTimer(int milliseconds) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK TimerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void BuildMenu();
  void BuildControls();

  const MainWindowActions actions_;
  HWND window_ = nullptr;
  HWND manifest_edit_ = nullptr;
  HWND fragment_edit_ = nullptr;
  HWND status_bar_ = nullptr;
  HWND timer_window_ = nullptr;
  HBRUSH edit_brush_ = nullptr;
  std::string progress_text_;  // shown after the status text while a download runs
  bool timer_running_ = false;
  bool closed_ = false;
};
