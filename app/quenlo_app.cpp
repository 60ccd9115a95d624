#include "app/quenlo_app.h"

#include <QApplication>

#include "app/qt_translation.h"
#include "app/sniff_tool_placement.h"
#include "app/temp_dir.h"
#include "app/window_events.h"
#include "app/window_helpers.h"
#include "util/file_ops.h"
#include "util/program_location.h"

std::unique_ptr<MainWindow> OpenMainWindow() {
  SetMessagePump(PumpMessages);
  auto window = std::make_unique<MainWindow>();
  CentreOnScreen(window.get());
  {
    SniffToolBeside beside(window.get());
    MainWindowCreated();
  }
  window->show();
  window->activateWindow();
  return window;
}

int RunQuenlo(int argc, char** argv) {
  InitProgramLocation();
  // On Windows the component system would be initialised for this thread
  // here; the folder operations that needed it have no such step on Linux.

  // Only the program's name reaches Qt: Quenlo reads no command line.
  static char fallback_name[] = "quenlo";
  char* qt_argv[] = {argc > 0 && argv[0] ? argv[0] : fallback_name, nullptr};
  int qt_argc = 1;
  QApplication application(qt_argc, qt_argv);
  LoadQtChineseTexts();
  int exit_code = 0;
  {
    std::unique_ptr<MainWindow> window = OpenMainWindow();
    exit_code = application.exec();
  }
  TempDir.clear();
  SetMessagePump(nullptr);
  return exit_code;
}
