#pragma once

#include <QMainWindow>

#include "app/command_window.h"
#include "app/main_window_actions.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;

// Quenlo's main window: the two edit boxes, the four buttons, HelpMenu,
// PollTimer and StatusBar, each bound to its action. Its client area below
// the menu bar is 585 x 238: controls in the top 214 pixels, the status bar in
// the bottom 24. It cannot be resized, minimised or maximised. Esc and
// Alt+F4 close it like the close box, without a question; closing runs the
// will-be-destroyed handler while the window still exists.
class MainWindow : public QMainWindow, public CommandWindow {
  Q_OBJECT

 public:
  explicit MainWindow(MainWindowActions actions);

  QLineEdit* Edit(EditBox box) const;
  QLabel* StatusField() const { return status_field_; }
  QTimer* PollTimer() const { return poll_timer_; }

  // CommandWindow
  void ShowProgress(const ProgressView* view) override;
  std::string EditText(EditBox box) const override;
  bool IsOpen() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // CommandWindow
  void RenderStatusText(const std::string& text) override;
  void RestartPollTimer(int milliseconds) override;

 private:
  void BuildMenu();
  void BuildControls(QWidget* client);
  void BuildStatusBar();
  const MainWindowActions actions_;
  QLineEdit* manifest_edit_ = nullptr;
  QLineEdit* fragment_edit_ = nullptr;
  QLabel* status_field_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;
  QLabel* progress_figures_ = nullptr;
  QTimer* poll_timer_ = nullptr;
  bool closed_ = false;
};
