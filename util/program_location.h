#pragma once

#include <string>

// Where the running program lies. Recorded once at start-up, read afterwards.

// Records RunDir and ExeName from the executable's path and makes RunDir the
// current directory. The first step of each program's start-up.
void InitProgramLocation();

// The folder of the running executable, without a trailing backslash.
std::string GetRunDirectory();

// The executable's file name, extension included.
std::string GetExecutableName();

// Splits a program path at its last backslash, scanning double-byte aware.
// No backslash: run_dir is empty and exe_name the whole path.
void SplitProgramPath(const std::string& path, std::string& run_dir, std::string& exe_name);
