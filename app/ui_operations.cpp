#include "app/ui_operations.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/window_helpers.h"
#include "util/file_ops.h"

namespace {

constexpr int kIconMask = 0xF0;
constexpr int kSystemModal = 0x1000;

MessageHook& Hook() {
  static MessageHook hook;
  return hook;
}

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
  OtherWindowsDisabled disabled(&box);
  if (MessageHook hook = Hook()) {
    QTimer::singleShot(0, &box, [&box, hook, text, flags, title] {
      hook(text, flags, title);
      box.done(QMessageBox::Ok);
    });
  }
  box.exec();
}

void ShowMessage(const std::string& text, int flags) {
  ShowMessage(text, flags, util::Ansi("信息："));
}

void SetStatusText(const std::string& text) {
  if (MainWindow* window = MainWindow::Current()) {
    window->StatusField()->setText(FromAnsi(text));
    // A long text may be cut off beside the progress; its whole reads here.
    window->StatusField()->setToolTip(FromAnsi(text));
  }
}

void SetProgressDisplay(const ProgressView* view) {
  if (MainWindow* window = MainWindow::Current()) window->ShowProgress(view);
}

void SetPollPeriod(int milliseconds) {
  if (MainWindow* window = MainWindow::Current()) window->SetPollPeriod(milliseconds);
}

std::string GetEditText(EditBox box) {
  MainWindow* window = MainWindow::Current();
  return window ? ToAnsi(window->Edit(box)->text()) : std::string();
}

void PumpMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

UserInputBlocker::UserInputBlocker() {
  SetMessagePump([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

UserInputBlocker::~UserInputBlocker() { SetMessagePump(PumpMessages); }

bool IsMainWindowOpen() {
  MainWindow* window = MainWindow::Current();
  return window && window->isVisible();
}

std::string GetStatusText() {
  MainWindow* window = MainWindow::Current();
  return window ? ToAnsi(window->StatusField()->text()) : std::string();
}

void SetMessageHook(MessageHook hook) { Hook() = std::move(hook); }
