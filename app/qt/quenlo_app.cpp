#include "app/qt/quenlo_app.h"

#include <QApplication>

#include "app/job_paths.h"
#include "app/main_window_actions.h"
#include "app/qt/qt_translation.h"
#include "app/qt/sniff_tool_placement.h"
#include "app/qt/window_helpers.h"
#include "app/ui_operations.h"
#include "app/window_events.h"
#include "util/file_ops.h"
#include "util/program_location.h"

std::unique_ptr<MainWindow> OpenMainWindow(JobPaths& paths) {
  SetMessagePump(PumpMessages);
  auto window = std::make_unique<MainWindow>(CommandActions(paths));
  InstallCommandWindow(window.get());
  CentreOnScreen(window.get());
  {
    SniffToolBeside beside(window.get());
    MainWindowCreated(paths);
  }
  window->show();
  window->activateWindow();
  return window;
}

int RunQuenlo(int argc, char** argv) {
  InitProgramLocation();
  // Ends last, after the job's paths and the window are gone.
  const ComponentSystemScope component_system;

  // Only the program's name reaches Qt: Quenlo reads no command line.
  static char fallback_name[] = "quenlo";
  char* qt_argv[] = {argc > 0 && argv[0] ? argv[0] : fallback_name, nullptr};
  int qt_argc = 1;
  QApplication application(qt_argc, qt_argv);
  LoadQtChineseTexts();
  int exit_code = 0;
  {
    JobPaths paths;
    std::unique_ptr<MainWindow> window = OpenMainWindow(paths);
    exit_code = application.exec();
  }
  SetMessagePump(nullptr);
  return exit_code;
}
