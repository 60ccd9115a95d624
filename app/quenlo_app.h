#pragma once

#include <memory>

#include "app/main_window.h"

// Creates MainWindow hidden and centred, runs its created handler, then shows
// and activates it. Installs PumpMessages as the folder copy's message pump.
std::unique_ptr<MainWindow> OpenMainWindow();

// The whole program: start-up, the event loop until the main window has
// closed, and the end. Reads no command-line argument.
int RunQuenlo(int argc, char** argv);
