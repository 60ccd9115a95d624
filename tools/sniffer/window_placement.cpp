#include "window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

constexpr int kGap = 8;

// Room on each side of `main` inside `area`, as the rectangle a window may use.
struct Side {
  QRect room;
  bool horizontal;  // beside (right, left) rather than below or above
};

QRect Clamp(QRect frame, const QRect& area) {
  frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width() + 1)));
  frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height() + 1)));
  return frame;
}

QMargins FrameMargins(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

// Places the window beside `main` now, with the frame it has now, and once
// more when the window manager has given it a different frame. The frame is
// looked for at the window's events and, as not every window manager sends
// one then, a few times a second for a while.
class BesidePlacer : public QObject {
 public:
  BesidePlacer(QWidget* window, const QRect& main) : QObject(window), window_(window), main_(main) {
    window->installEventFilter(this);
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, [this] {
      if (++polls_ > kPolls) poll_.stop();
      CheckFrame();
    });
  }

  void Place() {
    const QMargins margins = FrameMargins(window_);
    used_ = margins;
    QRect main_frame(QPoint(), main_.size().grownBy(margins));
    main_frame.moveCenter(main_.center());
    QScreen* screen = QGuiApplication::screenAt(main_.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QSize outer = window_->size().grownBy(margins);
    const QSize smallest = window_->minimumSizeHint().grownBy(margins);
    const QRect frame = PlaceBeside(main_frame, outer, smallest, screen->availableGeometry(), kGap);
    window_->resize(frame.size().shrunkBy(margins));
    // Once shown, the window system's own call for the frame's corner: a
    // widget's move places the inside under some window managers.
    if (window_->isVisible())
      window_->windowHandle()->setFramePosition(frame.topLeft());
    else
      window_->move(frame.topLeft());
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
    // The frame has come: the last placement, so the user's own moves stand.
    window_->removeEventFilter(this);
    poll_.stop();
    Place();
  }

  QWidget* window_;
  QRect main_;
  QMargins used_;
  QTimer poll_;
  int polls_ = 0;
};

}  // namespace

std::optional<QRect> MainWindowFromEnvironment() {
  const QList<QByteArray> parts = qgetenv(kMainWindowVariable).split(',');
  if (parts.size() != 4) return std::nullopt;
  int values[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    values[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
  }
  if (values[2] <= 0 || values[3] <= 0) return std::nullopt;
  return QRect(values[0], values[1], values[2], values[3]);
}

QRect PlaceBeside(const QRect& main, const QSize& frame, const QSize& smallest, const QRect& area,
                  int gap) {
  const Side sides[] = {
      {QRect(QPoint(main.right() + 1 + gap, area.top()), area.bottomRight()), true},
      {QRect(area.topLeft(), QPoint(main.left() - 1 - gap, area.bottom())), true},
      {QRect(QPoint(area.left(), main.bottom() + 1 + gap), area.bottomRight()), false},
      {QRect(area.topLeft(), QPoint(area.right(), main.top() - 1 - gap)), false},
  };
  auto place_in = [&](const Side& side, QSize size) {
    size = size.boundedTo(side.room.size()).expandedTo(smallest);
    // Level with the main window's top (or left) edge, moved in to stay inside.
    QRect placed(side.horizontal ? QPoint(side.room.left(), main.top())
                                 : QPoint(main.left(), side.room.top()),
                 size);
    if (side.horizontal && side.room.left() == area.left()) placed.moveRight(side.room.right());
    if (!side.horizontal && side.room.top() == area.top()) placed.moveBottom(side.room.bottom());
    return Clamp(placed, area);
  };
  for (const Side& side : sides) {
    if (side.room.width() >= frame.width() && side.room.height() >= frame.height())
      return place_in(side, frame);
  }
  const Side* roomiest = &sides[0];
  auto room = [&](const Side& side) {
    const QSize fitted = frame.boundedTo(side.room.size());
    return std::max(0, fitted.width()) * std::max(0, fitted.height());
  };
  for (const Side& side : sides) {
    if (room(side) > room(*roomiest)) roomiest = &side;
  }
  return place_in(*roomiest, frame);
}

void ShowBeside(QWidget* window, const QRect& main) {
  // The main window keeps the focus: the tool only appears beside it.
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  window->winId();  // so that a frame the platform knows already is counted
  auto* placer = new BesidePlacer(window, main);
  placer->Place();
  window->show();
}
