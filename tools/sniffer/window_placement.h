#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

// Quenlo names its main window's place in this variable while it starts the
// tool: "x,y,width,height,menu", the window's inside (the frame may not be
// known yet), and the height of its menu bar from the inside's top: the menu
// bar holds no control that the tool must leave free.
// Without the fifth number the menu bar counts as a control.
inline constexpr char kMainWindowVariable[] = "QUENLO_MAIN_WINDOW";
// Set beside it ("1") when the user asked for the tool from the menu: then it
// comes to the front; the tool that starts with Quenlo leaves it the focus.
inline constexpr char kToolInFrontVariable[] = "QUENLO_TOOL_IN_FRONT";

struct MainWindowPlace {
  QRect frame;
  int menu_height = 0;  // the strip at the frame's top that may be covered
  bool operator==(const MainWindowPlace&) const = default;
};

// The place of the variable, or nothing when it is unset or malformed.
std::optional<MainWindowPlace> MainWindowFromEnvironment();

struct Placement {
  QRect frame;
  bool behind = false;  // nowhere leaves the main window's controls free
};

// Where a window goes beside `main` inside `area` (a screen's work area), as
// a frame `gap` pixels away from it. Of the four sides (right, left, below,
// above), the first where a frame of `frame` size fits whole; else the one
// that gives the largest frame no smaller than `smallest`, the frame shrunk
// to it. Where no side is that roomy, the frame may cover the main window's
// menu bar, but no other part of it; where even that has no room, the frame
// goes to the roomiest side, to be shown behind the main window.
Placement PlaceBeside(const MainWindowPlace& main, const QSize& frame, const QSize& smallest,
                      const QRect& area, int gap);

// The smallest inside size at which `window` still works: what its layout
// needs, and wide enough to show a page address.
QSize SmallestUsableSize(const QWidget* window);

// Shows `window` beside Quenlo's main window, on the screen that holds it,
// by PlaceBeside with SmallestUsableSize: in front when
// `in_front`, else without taking the focus. Quenlo centres its window by its
// frame once the frame is known, which keeps the window's centre: so the main
// window's frame is taken as `main` grown by the frame that the window
// manager gives this window, around the same centre. Once this window's own
// frame is known, the place is worked out again, once.
void ShowBeside(QWidget* window, const MainWindowPlace& main, bool in_front);
