#pragma once

#include <functional>
#include <string>

// Showing a collected video to the user, supplied by each window build.

// Starts the file manager stand-in, explorer (beside the program, else on
// PATH), with the one argument `argument`, without waiting. When it ends
// without having shown anything (it cannot start, or it ends with a code
// other than 0), `not_shown` runs on the window thread.
void StartExplorer(const std::string& argument, std::function<void()> not_shown);
