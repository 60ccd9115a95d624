#pragma once

#include <string>

class JobPaths;

// The download watch: PollTimer's ticks and the Stop command.

// A tick of the poll timer: while php.exe runs, shows the downloader's
// progress; once none is known to be left, collects the first .flv of the
// work folder to download\video.flv (or, where that cannot be written, to the
// user's download folder), or reports the failure with its reason, and
// empties the work folder. Sizes are 64-bit (see docs/behaviour.md). A saved
// video's MP4 is then made beside it (app/mp4_making.h), and the ticks watch
// that until it is done.
void PollTick(const JobPaths& paths);

// The Stop command: stops polling and ends the first php.exe. A live
// recording is first asked to finish, and its video is then saved as a
// finished download's is, or kept in the user's state folder where it cannot
// be. One that does not finish in time is ended, and what it had written, up
// to its last whole tag, is saved in the same way, and its MP4 made. An MP4
// that is being made after a download is given up, and the status bar says
// so after the video's line.
void StopCommand(const JobPaths& paths);

// Opens the file manager on the file's folder with the file selected; when
// nothing can show it, the status bar says so in one line after `shown`,
// the status text that it had for the video.
void ShowInExplorer(const std::string& path, const std::string& shown = {});
