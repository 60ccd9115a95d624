#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

// While it lives, every other top-level window of the program is disabled, as
// under a task-modal box. On its end each window gets back the enabled state,
// and the focus, that it had, and the window that was active is active again.
class OtherWindowsDisabled {
 public:
  explicit OtherWindowsDisabled(QWidget* modal_window);
  ~OtherWindowsDisabled();
  OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
  OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

 private:
  struct Saved {
    QPointer<QWidget> window;
    bool enabled;
    QPointer<QWidget> focus;
  };
  std::vector<Saved> saved_;
  QPointer<QWidget> active_;
};
