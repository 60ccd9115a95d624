#include "window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>

namespace {

constexpr int kGap = 8;
// Narrower than this, the page address box shows little more than "http://".
constexpr int kSmallestUsableWidth = 480;

// Room on one side of the main window inside the work area: the rectangle a
// window may use there.
struct Side {
  QRect room;
  bool horizontal;  // beside (right, left) rather than below or above
};

QRect Clamp(QRect frame, const QRect& area) {
  frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width() + 1)));
  frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height() + 1)));
  return frame;
}

// The four sides of `kept` (the part of the main window to leave free).
std::array<Side, 4> SidesOf(const QRect& kept, const QRect& area, int gap) {
  return {{
      {QRect(QPoint(kept.right() + 1 + gap, area.top()), area.bottomRight()), true},
      {QRect(area.topLeft(), QPoint(kept.left() - 1 - gap, area.bottom())), true},
      {QRect(QPoint(area.left(), kept.bottom() + 1 + gap), area.bottomRight()), false},
      {QRect(area.topLeft(), QPoint(area.right(), kept.top() - 1 - gap)), false},
  }};
}

QSize Fitted(const QSize& frame, const Side& side) {
  return frame.boundedTo(side.room.size()).expandedTo(QSize(0, 0));
}

qint64 Room(const QSize& size) { return qint64(size.width()) * size.height(); }

// The frame of `size` on `side`, level with the main window's top (or left)
// edge and moved in to stay inside the area.
QRect PlaceOn(const Side& side, const QSize& size, const QRect& main, const QRect& area) {
  QRect placed(
      side.horizontal ? QPoint(side.room.left(), main.top()) : QPoint(main.left(), side.room.top()),
      size);
  if (side.horizontal && side.room.left() == area.left()) placed.moveRight(side.room.right());
  if (!side.horizontal && side.room.top() == area.top()) placed.moveBottom(side.room.bottom());
  return Clamp(placed, area);
}

// The side whose fitted frame is largest and no smaller than `smallest`.
const Side* Roomiest(const std::array<Side, 4>& sides, const QSize& frame, const QSize& smallest) {
  const Side* best = nullptr;
  for (const Side& side : sides) {
    const QSize fitted = Fitted(frame, side);
    if (fitted.width() < smallest.width() || fitted.height() < smallest.height()) continue;
    if (!best || Room(fitted) > Room(Fitted(frame, *best))) best = &side;
  }
  return best;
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
  BesidePlacer(QWidget* window, const MainWindowPlace& main)
      : QObject(window), window_(window), main_(main) {
    window->installEventFilter(this);
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, [this] {
      if (++polls_ > kPolls) poll_.stop();
      CheckFrame();
    });
  }

  // Returns whether the window goes behind the main window.
  bool Place() {
    const QMargins margins = FrameMargins(window_);
    used_ = margins;
    MainWindowPlace main = main_;
    main.frame = QRect(QPoint(), main_.frame.size().grownBy(margins));
    main.frame.moveCenter(main_.frame.center());
    if (main_.menu_height > 0) main.menu_height = main_.menu_height + margins.top();
    QScreen* screen = QGuiApplication::screenAt(main_.frame.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QSize outer = window_->size().grownBy(margins);
    const QSize smallest = SmallestUsableSize(window_).grownBy(margins);
    const Placement placed = PlaceBeside(main, outer, smallest, screen->availableGeometry(), kGap);
    window_->resize(placed.frame.size().shrunkBy(margins));
    // Once shown, the window system's own call for the frame's corner: a
    // widget's move places the inside under some window managers.
    if (window_->isVisible()) {
      window_->windowHandle()->setFramePosition(placed.frame.topLeft());
      if (placed.behind) window_->lower();
    } else {
      window_->move(placed.frame.topLeft());
    }
    return placed.behind;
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
  MainWindowPlace main_;
  QMargins used_;
  QTimer poll_;
  int polls_ = 0;
};

}  // namespace

std::optional<MainWindowPlace> MainWindowFromEnvironment() {
  const QList<QByteArray> parts = qgetenv(kMainWindowVariable).split(',');
  if (parts.size() != 4 && parts.size() != 5) return std::nullopt;
  int values[5] = {};
  for (qsizetype i = 0; i < parts.size(); ++i) {
    bool ok = false;
    values[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
  }
  if (values[2] <= 0 || values[3] <= 0 || values[4] < 0 || values[4] >= values[3])
    return std::nullopt;
  return MainWindowPlace{QRect(values[0], values[1], values[2], values[3]), values[4]};
}

QSize SmallestUsableSize(const QWidget* window) {
  return window->minimumSizeHint().expandedTo(QSize(kSmallestUsableWidth, 0));
}

Placement PlaceBeside(const MainWindowPlace& main, const QSize& frame, const QSize& smallest,
                      const QRect& area, int gap) {
  const QRect& whole = main.frame;
  const std::array<Side, 4> sides = SidesOf(whole, area, gap);
  for (const Side& side : sides) {
    if (Fitted(frame, side) == frame) return {PlaceOn(side, frame, whole, area)};
  }
  if (const Side* side = Roomiest(sides, frame, smallest))
    return {PlaceOn(*side, Fitted(frame, *side), whole, area)};
  // Up to the controls, over the menu bar, with no gap to spare.
  const std::array<Side, 4> close = SidesOf(whole.adjusted(0, main.menu_height, 0, 0), area, 0);
  if (const Side* side = Roomiest(close, frame, smallest))
    return {PlaceOn(*side, Fitted(frame, *side), whole, area)};
  const Side* roomiest = Roomiest(sides, frame, QSize(0, 0));
  const QSize size = frame.boundedTo(area.size()).expandedTo(smallest).boundedTo(area.size());
  return {PlaceOn(roomiest ? *roomiest : sides[0], size, whole, area), true};
}

void ShowBeside(QWidget* window, const MainWindowPlace& main, bool in_front) {
  // The tool that starts with Quenlo only appears beside its window, which
  // keeps the focus.
  if (!in_front) window->setAttribute(Qt::WA_ShowWithoutActivating);
  window->winId();  // so that a frame the platform knows already is counted
  auto* placer = new BesidePlacer(window, main);
  const bool behind = placer->Place();
  window->show();
  if (behind) {
    window->lower();
  } else if (in_front) {
    window->raise();
    window->activateWindow();
  }
}
