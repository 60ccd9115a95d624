#include "app/qt/sniff_tool_placement.h"

#include <QWidget>

namespace {
constexpr char kVariable[] = "QUENLO_MAIN_WINDOW";
}  // namespace

SniffToolBeside::SniffToolBeside(const QWidget* main_window) {
  // Before the first show the frame may still be unknown; the tool allows for
  // it, since the window is centred by its frame around the same centre.
  const QRect frame = main_window->frameGeometry();
  qputenv(kVariable, QStringLiteral("%1,%2,%3,%4")
                         .arg(frame.x())
                         .arg(frame.y())
                         .arg(frame.width())
                         .arg(frame.height())
                         .toLatin1());
}

SniffToolBeside::~SniffToolBeside() { qunsetenv(kVariable); }
