#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/process_launch.h"

// Starting a program file that has been found already, shared by the process
// start, the batch interpreter and the shell open.
namespace platform {

// Starts the program file (native path, not searched) with the UTF-8
// arguments; argv[0] included. No file descriptor beyond stdin, stdout and
// stderr is handed down; a hidden child gets a session of its own with all
// three on /dev/null. Invalid result when the program cannot be started.
ChildProcess SpawnProgram(const std::string& path, const std::vector<std::string>& argv,
                          const SpawnOptions& options = {});

// Starts a program already found (native path) for the ANSI name it was
// asked for, with the ANSI argument text split by the Windows rules; a batch
// file runs in the batch interpreter, with the arguments as its parameters.
ChildProcess StartFoundProgram(std::string_view name, const std::string& found,
                               std::string_view arguments, const SpawnOptions& options);

}  // namespace platform
