#include "app/qt/quenlo_app.h"

#include <QApplication>
#include <QPointer>
#include <memory>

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
  MainWindowActions actions = CommandActions(paths);
  // The tool asked for from the menu opens beside the window as the first
  // one does, but in front.
  auto shown = std::make_shared<QPointer<QWidget>>();
  actions.sniff_tool = [shown, start = std::move(actions.sniff_tool)] {
    if (!*shown) return start();
    SniffToolBeside beside(*shown, true);
    start();
  };
  auto window = std::make_unique<MainWindow>(std::move(actions));
  *shown = window.get();
  InstallCommandWindow(window.get());
  CentreOnScreen(window.get());
  {
    SniffToolBeside beside(window.get(), false);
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
  return exit_code;
}
