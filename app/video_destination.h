#pragma once

#include <cstdint>
#include <string>

// Where a downloaded video is saved, and where it stays when it cannot be.

// Saves the video file as download\video.flv in the program's folder,
// replacing an older one. When that cannot be done (the folder cannot be made
// or written, or the old file cannot be replaced), saves it in the user's
// download folder instead, in its Quenlo subfolder, under a name that nothing
// there has yet. A copy counts only when it succeeded and the file then holds
// `size` bytes.
struct SavedVideo {
  std::string path;  // empty when neither place took the video
  bool beside_program = false;
};
SavedVideo SaveVideo(const std::string& video, std::int64_t size, const std::string& run_dir);

// Moves a video that could not be saved out of the files of the work folder,
// into its "kept" subfolder, which the next Start's clean-up leaves alone, as
// video.flv or a numbered name that nothing there has yet. Returns where the video now lies:
// its old path when it could not be moved.
std::string KeepUnsavedVideo(const std::string& video, const std::string& work_folder);
