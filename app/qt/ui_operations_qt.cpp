// The shared operations on the Qt windows: QMessageBox and the event loop.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "app/qt/other_windows_disabled.h"
#include "app/qt/qt_text.h"
#include "app/ui_operations.h"

namespace {

// The icon bits of the flags; for example kIconExclamation | kSystemModal is 0x1030, which masks
// to 0x30 and gives Warning.
constexpr int kIconMask = 0xF0;
constexpr int kSystemModal = 0x1000;

QMessageBox::Icon IconFor(int flags) {
  switch (flags & kIconMask) {
    case 0x10:
      return QMessageBox::Critical;
    case 0x20:
      return QMessageBox::Question;
    case 0x30:
      return QMessageBox::Warning;
    case 0x40:
      return QMessageBox::Information;
    default:
      // Flags with no icon bits, or an unmapped value, give a box without an icon.
      return QMessageBox::NoIcon;
  }
}

}  // namespace

void ShowMessage(const std::string& text, int flags, const std::string& title) {
  QMessageBox box(IconFor(flags), FromAnsi(title), FromAnsi(text), QMessageBox::Ok);
  box.setObjectName("MessageBox");
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  // A system-modal box is task-modal here as well, and also stays on top.
  if (flags & kSystemModal) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  // Made before exec and destroyed on return, so the other windows stay disabled exactly while the
  // box is open.
  OtherWindowsDisabled disabled(&box);
  if (MessageHook hook = CurrentMessageHook()) {
    // A zero timer fires only once exec's loop is running, so the hook sees the box open; with the
    // box as context it cannot fire after the box is gone.
    QTimer::singleShot(0, &box, [&box, hook, text, flags, title] {
      hook(text, flags, title);
      box.done(QMessageBox::Ok);
    });
  }
  box.exec();
}

// Returns as soon as the queue is empty and never waits.
void PumpMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void PumpMessagesExceptInput() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
