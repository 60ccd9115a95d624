#include "app/window_helpers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace {

QMargins FrameMargins(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

void MoveToCentre(QWidget* window) {
  // The screen's full size, not its work area, with integer division: the
  // window sits where the classic formula puts it.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QSize outer = window->size().grownBy(FrameMargins(window));
  window->move(screen.x() + (screen.width() - outer.width()) / 2,
               screen.y() + (screen.height() - outer.height()) / 2);
}

// A window manager tells the frame only once it has framed the shown window;
// until then the window is centred by its inside. When the frame arrives the
// window is centred once more, by its frame, and then left to the user.
class CentreWhenFramed : public QObject {
 public:
  explicit CentreWhenFramed(QWidget* window)
      : QObject(window), window_(window), used_(FrameMargins(window)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) &&
        FrameMargins(window_) != used_) {
      window_->removeEventFilter(this);
      deleteLater();
      MoveToCentre(window_);
    }
    return false;
  }

 private:
  QWidget* window_;
  QMargins used_;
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
  return button;
}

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
