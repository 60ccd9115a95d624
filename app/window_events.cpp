#include "app/window_events.h"

#include "app/job_paths.h"
#include "app/mp4_making.h"
#include "app/side_commands.h"
#include "util/ansi.h"
#include "util/process_by_name.h"

void MainWindowCreated(JobPaths& paths) {
  paths = JobPaths::Find();
  SniffToolCommand();
}

void MainWindowDestroying() {
  TerminateProcessByName(util::Ansi(kSniffToolFile));
  TerminateProcessByName("php.exe");
  // Nothing may outlive the window: an MP4 being made is given up, none is
  // left half made, and the saved video stays as it is.
  StopMp4Worker();
}
