#pragma once

#include <string>

// The MP4 made of each saved video, beside it (Mp4PathBeside), by the remuxer
// of media/. It is made in a worker thread, so that the window never waits
// for it, and PollTimer's ticks watch it: after the download the timer ticks
// on while the MP4 is made, and the status bar says so after the line that
// said where the video went; once it is done, what came of it. One MP4 is
// made at a time. Everything here runs on the window thread.

// Starts making the MP4 of the video saved at `video`; `video_line` is the
// status text that says where the video went. An MP4 that another video left
// at that name goes first: the MP4 beside a video is that video's or none.
// Shows the line with the MP4's progress and arms PollTimer. An MP4 still
// being made of an earlier video is stopped first (see StopMp4Worker).
void StartMakingMp4(const std::string& video, const std::string& video_line);

// For each tick of PollTimer. True when the tick belongs to the MP4 being
// made, whose line the status bar still shows: its progress is shown, or,
// once it is done, what came of it, and the timer stops. False when the tick
// belongs to a download: another text has taken the status bar since, and
// the MP4, still made, tells nothing more.
bool WatchMp4Making();

// For Stop: when an MP4 is being made and its line is on the status bar, ends
// the making (none is left) and returns the status text that says the video
// is saved and its MP4 stopped (or what came of it, when it was done
// already). Empty text otherwise, with nothing changed.
std::string StopMakingMp4();

// When the status bar still shows the MP4's line for the video line
// `video_line`, adds after it that nothing could show the video at
// `video_path` (VideoNotShownStatusText), and returns true; the MP4's note
// stays next to the video's line. False, with nothing changed, when the bar
// says something else.
bool AddVideoNotShownToMp4Line(const std::string& video_line, const std::string& video_path);

// Ends an MP4 that is being made (none is left half made) and waits for its
// worker: before another video is saved over the one it reads, and when the
// window closes.
void StopMp4Worker();
