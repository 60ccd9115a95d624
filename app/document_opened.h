#pragma once

#include <functional>
#include <string>

// Opening a file or a web address with the user's program for it, supplied
// by each window build.

// Hands `target` (ANSI: a file name, relative to the current folder, which is
// Quenlo's, or an http(s) address) to the desktop, without waiting. When the
// desktop had nothing to open it with (no opener could start, or it reported
// a failure), `not_opened` runs on the window thread. A file that does not
// exist opens nothing and runs nothing: there is nowhere to point the user to.
void OpenForUser(const std::string& target, std::function<void()> not_opened);
