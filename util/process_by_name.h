#pragma once

#include <cstdint>
#include <string>

// Processes found and ended by executable file name ("php.exe"). Every call
// takes its own snapshot and looks only at the current user's processes. Names are ANSI; by default
// only ASCII capitals are folded and double-byte characters must match byte for byte.

// Identifier of the first matching process, or 0.
std::uint32_t FindProcessIdByName(const std::string& name, bool caseSensitive = false);

// True if at least one process matches.
bool IsProcessRunning(const std::string& name, bool caseSensitive = false);

// Like IsProcessRunning, but tells "none runs" apart from "the process list
// could not be read whole" (no file descriptors left, for one), where a
// matching process may run unseen.
enum class ProcessPresence { kAbsent, kRunning, kUnknown };
ProcessPresence GetProcessPresence(const std::string& name, bool caseSensitive = false);

// The name of the process that runs a batch file, as the runner starts
// hds.bat: it runs while the downloader does, and ends after it.
std::string BatchInterpreterName();

// Ends the first matching process; true if one was found and ended.
bool TerminateProcessByName(const std::string& name, bool caseSensitive = false);
// With the name omitted: the program's own ExeName.
bool TerminateProcessByName();
