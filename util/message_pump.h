#pragma once

#include <functional>

// Work that runs long on the window thread (the folder copy) lets the
// window's pending events run between its steps, through the one pump that
// the window code installs for as long as such work may run.

// Installs the pump; nullptr removes it.
void SetMessagePump(std::function<void()> pump);

// Runs the installed pump once; does nothing when none is installed.
void RunMessagePump();
