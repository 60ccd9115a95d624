#pragma once

#include <memory>

#include "app/qt/main_window.h"

class JobPaths;

// The composition root: the one place that knows both the window and the
// commands. Builds MainWindow hidden and centred with the table of its
// actions, installs it as the window that the shared operations act on, runs
// its created handler (which fills `paths`), then shows and activates it.
// `paths` must outlive the window: the window's actions read it.
std::unique_ptr<MainWindow> OpenMainWindow(JobPaths& paths);

// The whole program: start-up, the event loop until the main window has
// closed, and the end. Reads no command-line argument.
int RunQuenlo(int argc, char** argv);
