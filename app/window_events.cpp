#include "app/window_events.h"

#include "app/side_commands.h"
#include "app/temp_dir.h"
#include "util/ansi.h"
#include "util/folder_lookup.h"
#include "util/process_by_name.h"

void MainWindowCreated() {
  TempDir = GetSpecialFolder(kFolderTemp);
  SniffToolCommand();
}

void MainWindowDestroying() {
  TerminateProcessByName(util::Ansi(kSniffToolFile));
  TerminateProcessByName("php.exe");
}
