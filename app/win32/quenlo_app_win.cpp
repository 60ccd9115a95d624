// Quenlo's composition root on Windows: the native main window, bound to the
// commands of app/, and the message loop.
#include "app/job_paths.h"
#include "app/main_window_actions.h"
#include "app/ui_operations.h"
#include "app/win32/main_window_win.h"
#include "app/win32/window_loop.h"
#include "app/window_events.h"
#include "util/file_ops.h"
#include "util/program_location.h"

int main() {
  InitProgramLocation();
  // Ends last, after the job's paths and the window are gone.
  const ComponentSystemScope component_system;
  int exit_code = 0;
  {
    JobPaths paths;
    MainWindowActions actions = CommandActions(paths);
    // The tool asked for from the menu comes to the front; the one that
    // starts with Quenlo leaves it the focus (the tool reads this variable).
    actions.sniff_tool = [start = std::move(actions.sniff_tool)] {
      SetEnvironmentVariableA("QUENLO_TOOL_IN_FRONT", "1");
      start();
      SetEnvironmentVariableA("QUENLO_TOOL_IN_FRONT", nullptr);
    };
    Win32MainWindow window(std::move(actions));
    InstallCommandWindow(&window);
    RegisterKeyWindow(window.handle());
    // The created event runs before the window is first shown.
    MainWindowCreated(paths);
    window.Show();
    exit_code = RunMessageLoop();
    UnregisterKeyWindow(window.handle());
    InstallCommandWindow(nullptr);
  }
  return exit_code;
}
