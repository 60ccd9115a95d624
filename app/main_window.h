#pragma once

#include <QMainWindow>

#include "app/ui_operations.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;
struct ProgressView;

// Quenlo's main window: the two edit boxes, the four buttons, HelpMenu,
// PollTimer and StatusBar, each bound to its handler. Its client area below
// the menu bar is 585 x 238: controls in the top 214 pixels, the status bar in
// the bottom 24. It cannot be resized, minimised or maximised. Esc and
// Alt+F4 close it like the close box, without a question; closing runs the
// will-be-destroyed handler while the window still exists.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow();
  ~MainWindow() override;

  // The window that the shared operations act on, or nullptr.
  static MainWindow* Current();

  QLineEdit* Edit(EditBox box) const;
  QLabel* StatusField() const { return status_field_; }
  // The download's progress beside the status text; nullptr hides it.
  void ShowProgress(const ProgressView* view);
  QTimer* PollTimer() const { return poll_timer_; }
  int PollPeriod() const { return poll_period_; }
  void SetPollPeriod(int milliseconds);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenu();
  void BuildControls(QWidget* client);
  void BuildStatusBar();

  QLineEdit* manifest_edit_ = nullptr;
  QLineEdit* fragment_edit_ = nullptr;
  QLabel* status_field_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;
  QLabel* progress_figures_ = nullptr;
  QTimer* poll_timer_ = nullptr;
  int poll_period_ = 0;
  bool closed_ = false;
};
