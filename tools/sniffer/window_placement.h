#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

// Quenlo names its main window's place in this variable while it starts the
// tool at its own start-up: "x,y,width,height", the window as far as Quenlo
// knows it then (its frame, or only its inside while the frame is unknown).
inline constexpr char kMainWindowVariable[] = "QUENLO_MAIN_WINDOW";

// The rectangle of the variable, or nothing when it is unset or malformed.
std::optional<QRect> MainWindowFromEnvironment();

// Where a window goes beside `main` (a frame) inside `area` (a screen's work
// area): the first side among right, left, below and above where a frame of
// `frame` size fits whole, `gap` pixels away from `main`. When none has room,
// the top-left corner of the frame shrunk to the room of the roomiest side,
// but no smaller than `smallest`; the result rectangle is that frame.
QRect PlaceBeside(const QRect& main, const QSize& frame, const QSize& smallest, const QRect& area,
                  int gap);

// Shows `window` beside Quenlo's main window without taking the focus, on the
// screen that holds the main window. Quenlo centres its window by its frame
// once the frame is known, which keeps the window's centre: so the main
// window's frame is taken as `main` grown by the frame that the window
// manager gives this window, around the same centre. Once this window's own
// frame is known, the place is worked out again, once.
void ShowBeside(QWidget* window, const QRect& main);
