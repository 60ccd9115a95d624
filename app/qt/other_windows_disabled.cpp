#include "app/qt/other_windows_disabled.h"

#include <QApplication>

OtherWindowsDisabled::OtherWindowsDisabled(QWidget* modal_window)
    : active_(QApplication::activeWindow()) {
  // Hidden windows count too: a task-modal box disables every top-level
  // window of the program, and nesting works because each level restores
  // exactly the state it found.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == modal_window || window->parentWidget() != nullptr) continue;
    saved_.push_back({window, window->isEnabled(), window->focusWidget()});
    window->setEnabled(false);
  }
}

OtherWindowsDisabled::~OtherWindowsDisabled() {
  for (const Saved& saved : saved_) {
    if (!saved.window) continue;
    saved.window->setEnabled(saved.enabled);
    if (saved.enabled && saved.focus) saved.focus->setFocus(Qt::OtherFocusReason);
  }
  if (active_ && active_->isVisible() && active_->isEnabled()) active_->activateWindow();
}
