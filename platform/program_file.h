#pragma once

#include <string>

// Where the running program lies and which folder it works in, as
// Windows-form ANSI paths ("\home\a\quenlo\quenlo").
namespace platform {

// The full path of the running executable; empty text when it cannot be read.
std::string GetProgramFilePath();

// Makes the folder the current one; false when that fails (the current
// folder then stays).
bool SetCurrentFolder(const std::string& folder);

}  // namespace platform
