#pragma once

#include <string>

// The Start (normal) command: checks the manifest address, prepares the work
// folder, writes hds.bat, starts the runner hidden and arms the poll timer.
void StartNormalCommand();

// Stops polling, ends the first php.exe, makes the folders, empties the work
// folder and copies the php folder into it with the runner in place.
void PrepareWorkFolder();

// The bytes of hds.bat for a trimmed address: the fixed prefix, the address
// with each '%' doubled and its trailing backslashes doubled (so that the
// downloader receives exactly the address), and the fixed suffix; no line end.
std::string BuildBatchLine(const std::string& address);
