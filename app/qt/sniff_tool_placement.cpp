#include "app/qt/sniff_tool_placement.h"

#include <QMenuBar>
#include <QWidget>

namespace {
constexpr char kPlaceVariable[] = "QUENLO_MAIN_WINDOW";
constexpr char kInFrontVariable[] = "QUENLO_TOOL_IN_FRONT";
}  // namespace

SniffToolBeside::SniffToolBeside(const QWidget* main_window, bool in_front) {
  // The window's inside: the tool grows it by a frame like its own around
  // the same centre, as the window is centred by its frame (unknown before
  // the first show). The menu bar's height from the inside's top.
  const QRect frame = main_window->geometry();
  const QMenuBar* menu = main_window->findChild<QMenuBar*>();
  const int menu_height = menu ? menu->sizeHint().height() : 0;
  qputenv(kPlaceVariable, QStringLiteral("%1,%2,%3,%4,%5")
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(frame.width())
                              .arg(frame.height())
                              .arg(menu_height)
                              .toLatin1());
  if (in_front)
    qputenv(kInFrontVariable, "1");
  else
    qunsetenv(kInFrontVariable);
}

SniffToolBeside::~SniffToolBeside() {
  qunsetenv(kPlaceVariable);
  qunsetenv(kInFrontVariable);
}
