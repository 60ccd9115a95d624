#include "app/command_window.h"

namespace {
CommandWindow* installed = nullptr;
}  // namespace

CommandWindow::~CommandWindow() {
  if (installed == this) installed = nullptr;
}

void InstallCommandWindow(CommandWindow* window) { installed = window; }

CommandWindow* InstalledCommandWindow() { return installed; }
