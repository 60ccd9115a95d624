#pragma once

#include <string>

class JobPaths;

// The download watch: PollTimer's ticks and the Stop command.

// A tick of the poll timer: once no php.exe is known to be left, collects the
// first .flv of the work folder to download\video.flv (or, where that cannot
// be written, to the user's download folder), or reports the failure, and
// empties the work folder.
void PollTick(const JobPaths& paths);

// The Stop command: stops polling and ends the first php.exe.
void StopCommand();

// Opens the file manager on the file's folder with the file selected.
void ShowInExplorer(const std::string& path);
