#pragma once

#include <string>

// The user's temporary directory (folder code 11), ending in a backslash, or
// empty when the lookup failed. Set once by the main window's created handler,
// before the window is first shown; read-only afterwards. The work folder's
// paths are built on it.
extern std::string TempDir;

// The work folder of the download: TempDir followed by hds_tmp.
std::string WorkFolder();
