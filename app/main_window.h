#pragma once

#include <QMainWindow>
#include <functional>

#include "app/command_window.h"

class QLabel;
class QLineEdit;
class QTimer;

// What the main window runs for each of its buttons, menu items, ticks and
// events. The window knows no command: the composition root fills this table.
// An empty action does nothing.
struct MainWindowActions {
  std::function<void()> start_normal;    // StartNormalButton
  std::function<void()> start_advanced;  // StartAdvancedButton
  std::function<void()> stop;            // StopButton
  std::function<void()> contact;         // ContactButton
  std::function<void()> instructions;    // InstructionsMenuItem
  std::function<void()> sniff_tool;      // SniffToolMenuItem
  std::function<void()> about;           // AboutMenuItem
  std::function<void()> poll_tick;       // each tick of PollTimer
  std::function<void()> closing;         // the will-be-destroyed event
};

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
  int PollPeriod() const { return poll_period_; }

  // CommandWindow
  void ShowStatusText(const std::string& text) override;
  std::string StatusText() const override;
  void SetPollPeriod(int milliseconds) override;
  std::string EditText(EditBox box) const override;
  bool IsOpen() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenu();
  void BuildControls(QWidget* client);
  void BuildStatusBar();
  const MainWindowActions actions_;
  QLineEdit* manifest_edit_ = nullptr;
  QLineEdit* fragment_edit_ = nullptr;
  QLabel* status_field_ = nullptr;
  QTimer* poll_timer_ = nullptr;
  int poll_period_ = 0;
  bool closed_ = false;
};
