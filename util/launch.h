#pragma once

#include <optional>
#include <string>

// ShowMode 1..6: 1 hidden, 2 normal, 3 minimised, 4 maximised,
// 5 shown without activating, 6 minimise. Only hidden is promised: the
// program gets no console of its own or of the caller's, and its standard
// input and output lead nowhere (see platform::ShowCommand).
// OperationCode: 1 "edit", 2 "explore", 3 "find", 4 "open", 5 "print".
// No shell is ever involved: ";", "&&" or "|" in a command line are text.

// Starts a program from a Windows-style command line. Returns true when the
// process was created; false for an empty command line or a missing program.
// The program is looked for beside the running program, then in the current
// folder, then on PATH; ".exe", ".bat" and ".cmd" are tried for a name
// without an extension; a ".bat" or ".cmd" file runs in the batch
// interpreter. With wait, blocks until the program ends; otherwise returns
// once the program waits for input, or after 1000 ms at most, and leaves it
// running.
bool RunCommandLine(const std::string& command_line, bool wait = false,
                    std::optional<int> show_mode = std::nullopt);

// Names the folder `folder` to the programs started from now on, in their
// environment variable `name`, in the OS's own path form. False when that
// fails.
[[nodiscard]] bool SetEnvironmentFolder(const std::string& name, const std::string& folder);

// Hands a file or program to the shell. Reports nothing.
void ShellExecuteOperation(std::optional<int> operation, const std::string& target,
                           std::optional<std::string> parameters = std::nullopt,
                           std::optional<std::string> directory = std::nullopt,
                           std::optional<int> show_mode = std::nullopt);

// Opens a web address in the user's browser. Reports nothing.
void OpenWebAddress(const std::string& address);
