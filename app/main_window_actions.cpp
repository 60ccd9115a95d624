/*
 * Fills the main window's action table with the app's commands, so the window itself needs no
 * knowledge of what its controls do.
 */
#include "app/main_window_actions.h"

#include "app/download_start.h"
#include "app/download_watch.h"
#include "app/job_paths.h"
#include "app/side_commands.h"
#include "app/window_events.h"

MainWindowActions CommandActions(const JobPaths& paths) {
  MainWindowActions actions;
  // Only start-normal, stop and poll-tick need the job's paths, so they become lambdas capturing
  // that reference; every other member holds its command function directly.
  actions.start_normal = [&paths] { StartNormalCommand(paths); };
  actions.start_advanced = StartAdvancedCommand;
  actions.stop = [&paths] { StopCommand(paths); };
  actions.contact = ContactCommand;
  actions.instructions = InstructionsCommand;
  actions.sniff_tool = SniffToolCommand;
  actions.about = AboutCommand;
  actions.poll_tick = [&paths] { PollTick(paths); };
  actions.closing = MainWindowDestroying;
  return actions;
}
