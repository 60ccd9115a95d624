#pragma once

#include <functional>
#include <string>

// Where the user learns where a collected video went. Paths are the
// program's Windows-form ANSI paths; the lines name them as the desktop
// shows them (native form), and are ANSI for SetStatusText.

// The status line after a success: "下载完成！视频：" and the video's path.
std::string SavedVideoLine(const std::string& video);

// The one line for when nothing could show the video: says so and names it.
std::string VideoNotShownLine(const std::string& video);

// Starts the file manager stand-in, explorer (beside the program, else on
// PATH), with the one argument `argument`, without waiting. When it ends
// without having shown anything (it cannot start, or it ends with a code
// other than 0), `not_shown` runs on the window thread.
void StartExplorer(const std::string& argument, std::function<void()> not_shown);
