/*
 * Sets up and runs the program. RunQuenlo makes the program location, a component-system scope and
 * a QApplication that sees only the program name, then OpenMainWindow binds the commands to the
 * window, installs and centres it and runs its created handler before showing it. The event loop
 * then runs until the window closes.
 */
#include "app/quenlo_app.h"

#include <QApplication>

#include "app/download_start.h"
#include "app/download_watch.h"
#include "app/job_paths.h"
#include "app/side_commands.h"
#include "app/ui_operations.h"
#include "app/window_events.h"
#include "app/window_helpers.h"
#include "util/file_ops.h"
#include "util/program_location.h"

namespace {

// The lambdas capture paths by reference, so paths must outlive this table and the window that
// holds it.
MainWindowActions ActionsOn(const JobPaths& paths) {
  MainWindowActions actions;
  actions.start_normal = [&paths] { StartNormalCommand(paths); };
  actions.start_advanced = StartAdvancedCommand;
  actions.stop = StopCommand;
  actions.contact = ContactCommand;
  actions.instructions = InstructionsCommand;
  actions.sniff_tool = SniffToolCommand;
  actions.about = AboutCommand;
  actions.poll_tick = [&paths] { PollTick(paths); };
  actions.closing = MainWindowDestroying;
  return actions;
}

}  // namespace

std::unique_ptr<MainWindow> OpenMainWindow(JobPaths& paths) {
  // Set before the created handler runs, so work it starts can already pump events.
  SetMessagePump(PumpMessages);
  auto window = std::make_unique<MainWindow>(ActionsOn(paths));
  // Installed before MainWindowCreated, so status texts and boxes from the handler reach this
  // window.
  InstallCommandWindow(window.get());
  CentreOnScreen(window.get());
  MainWindowCreated(paths);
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
  // A missing or null argv[0] falls back to quenlo.
  char* qt_argv[] = {argc > 0 && argv[0] ? argv[0] : fallback_name, nullptr};
  int qt_argc = 1;
  QApplication application(qt_argc, qt_argv);
  int exit_code = 0;
  {
    // In this block the window, declared later, is destroyed before paths, and both before the
    // pump is cleared and component_system ends.
    JobPaths paths;
    std::unique_ptr<MainWindow> window = OpenMainWindow(paths);
    exit_code = application.exec();
  }
  // Cleared only after the window is gone, so nothing pumps into a destroyed window.
  SetMessagePump(nullptr);
  return exit_code;
}
