#pragma once

#include "windows_api.h"

// Quenlo's main window, when one is open (it may not be shown yet: Quenlo
// starts the tool before it shows its window); nullptr otherwise.
HWND FindQuenloWindow();

// The frame for a window of `size` (its smallest usable size `smallest`)
// beside `main` inside the work area `area`, `gap` pixels away: of the four
// sides (right, left, below, above), the first where the frame fits whole;
// else the roomiest side where at least `smallest` fits, the frame shrunk to
// it; else the right side, overlapping, and `behind` says the window goes
// behind the main window.
RECT PlaceBeside(const RECT& main, SIZE size, SIZE smallest, const RECT& area, int gap,
                 bool* behind);
