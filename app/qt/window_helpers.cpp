#include "app/qt/window_helpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// Enter (either key) presses the focused button, as it does on Windows:
// a push button that is no dialog's default takes only Space.
class EnterPresses : public QObject {
 public:
  explicit EnterPresses(QPushButton* button) : QObject(button), button_(button) {
    button->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers held =
        key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (!enter || held != Qt::NoModifier) return false;
    // A held Enter presses once.
    if (!key->isAutoRepeat() && button_->isEnabled()) button_->click();
    return true;
  }

 private:
  QPushButton* button_;
};

QMargins FrameMargins(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

void MoveToCentre(QWidget* window) {
  // The screen's full size, not its work area, with integer division: the
  // window sits where the classic formula puts it.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QSize outer = window->size().grownBy(FrameMargins(window));
  const QPoint corner(screen.x() + (screen.width() - outer.width()) / 2,
                      screen.y() + (screen.height() - outer.height()) / 2);
  // Once shown, the window system's own call for the frame's corner: a
  // widget's move places the inside under some window managers.
  if (window->isVisible())
    window->windowHandle()->setFramePosition(corner);
  else
    window->move(corner);
}

// A window manager tells the frame only some time after it has framed the
// shown window; until then the window is centred by its inside. When the
// frame is known the window is centred once more, by its frame, and then
// left to the user. The frame is looked for at the window's events and, as
// not every window manager sends one then, a few times a second for a while.
class CentreWhenFramed : public QObject {
 public:
  explicit CentreWhenFramed(QWidget* window)
      : QObject(window), window_(window), used_(FrameMargins(window)) {
    window->installEventFilter(this);
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, [this] {
      if (++polls_ > kPolls) poll_.stop();
      CheckFrame();
    });
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) poll_.start();
    if (event->type() == QEvent::Show || event->type() == QEvent::Move ||
        event->type() == QEvent::Resize)
      CheckFrame();
    return false;
  }

 private:
  static constexpr int kPollMs = 50;
  static constexpr int kPolls = 60;

  void CheckFrame() {
    if (!window_->isVisible() || FrameMargins(window_) == used_) return;
    window_->removeEventFilter(this);
    poll_.stop();
    deleteLater();
    MoveToCentre(window_);
  }

  QWidget* window_;
  QMargins used_;
  QTimer poll_;
  int polls_ = 0;
};

}  // namespace

void CentreOnScreen(QWidget* window) {
  // With its native window made, the platform can tell the frame it will draw
  // around the window, where it knows it before the window is shown.
  window->winId();
  MoveToCentre(window);
  new CentreWhenFramed(window);
}

void UseButtonFace(QWidget* window) {
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  window->setPalette(palette);
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, const QRect& area,
                 const QColor& colour, Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(alignment | Qt::AlignVCenter);
  label->setGeometry(area);
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& text, const QRect& area) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setGeometry(area);
  new EnterPresses(button);
  return button;
}
