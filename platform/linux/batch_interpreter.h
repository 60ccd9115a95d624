#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process_launch.h"

// The batch interpreter: what the command interpreter does with a ".bat" or
// ".cmd" file, without any shell. Each command line starts one program and
// is waited for; there are no operators, redirections or built-in commands,
// so "&&", ";", "|" and ">" reach the program as plain text.
namespace platform {

struct BatchArgument {
  std::string text;    // UTF-8, as written
  std::string native;  // UTF-8 native form ('\' to '/'), when text holds a '\'
};

struct BatchCommand {
  std::string program;                     // ANSI, as written
  std::vector<std::string> program_paths;  // where to look for it, in order
  std::vector<BatchArgument> arguments;
};

// The command lines of a batch file's ANSI text, in order: blank lines,
// "echo off", "rem" lines, labels and "::" comments are dropped, a leading
// '@' is removed, "%%" gives '%', "%NAME%" the environment's value (empty
// when unset), "%0" to "%9" the batch's parameters (params[0] is the batch's
// own name) and "%*" all but the name. A last line without a line end counts.
std::vector<std::string> BatchCommandLines(std::string_view text,
                                           const std::vector<std::string>& params);

// Reads the batch file (native path) and prepares its commands, with the
// ANSI parameters the batch was called with (params[0]: its name). Nothing
// is run. A command with an argument that is not ANSI text is left out.
// Empty when the file cannot be read.
std::optional<std::vector<BatchCommand>> LoadBatchFile(const std::string& native_path,
                                                       const std::vector<std::string>& params);

// Runs the commands in this process, in order, each to its end. A command
// whose program is not found is passed over. An argument that holds '\' is
// handed over in native form when that form names an existing file or folder
// (relative to the current folder). Returns the exit code of the last
// command run, or 1 when none ran.
int RunBatchCommands(const std::vector<BatchCommand>& commands);

// The interpreter program's file name. It ships in the php folder, which the
// download start copies into the work folder together with the runner.
inline constexpr char kBatchInterpreterName[] = "quenlo-batch";

// The interpreter program (native path): in the php folder beside the running
// program, where the shipped tree and the work folder hold it, else in the
// folder that QUENLO_TEST_PHP_DIR names (absolute), which the tests set to the
// build tree's php folder as they run outside a shipped tree. Empty text when
// neither holds it.
std::string FindBatchInterpreter();

// Starts the interpreter program on the batch file (native path) with the
// ANSI parameters (params[0]: the name it was asked for), as any program is
// started: the caller need not wait, and no code of the caller runs in the
// child. Invalid result when the interpreter cannot be found or started.
ChildProcess StartBatchInterpreter(const std::string& batch_path,
                                   const std::vector<std::string>& params,
                                   const SpawnOptions& options);

}  // namespace platform
