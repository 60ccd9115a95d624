#pragma once

#include <string>

class JobPaths;

// The Start (normal) command: checks the manifest address, prepares the work
// folder while the user's input waits, writes hds.bat, starts the runner
// hidden and arms the poll timer. An address with a '"' or a control
// character but tab is refused (see docs/behaviour.md).
void StartNormalCommand(const JobPaths& paths);

// Stops polling, ends the first php.exe, makes the folders, empties the work
// folder `work` and copies the php folder into it with the runner in place.
void PrepareWorkFolder(const std::string& work);

// The bytes of hds.bat for a trimmed address: the fixed prefix, the address
// with each '%' doubled and its trailing backslashes doubled (so that the
// downloader receives exactly the address), and the fixed suffix; no line end.
std::string BuildBatchLine(const std::string& address);
