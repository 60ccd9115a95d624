#pragma once

#include <cstdint>
#include <string>

// Where a downloaded video is saved, and where it stays when it cannot be.

// Saves the video file as download\video.flv in the program's folder,
// replacing an older one only once a whole copy stands beside it under a
// temporary name: a save that fails leaves the old file as it was and no part
// of the new one. When that cannot be done (the folder cannot be made
// or written, or the old file cannot be replaced), saves it in the user's
// download folder instead, in its Quenlo subfolder, under a name that nothing
// there has yet, again copied whole under a temporary name first. A name
// counts as taken there when its MP4 (see Mp4PathBeside) is, too: the MP4 made
// later never replaces a file that belongs to another video. A copy counts
// only when it succeeded and the file then holds `size` bytes.
struct SavedVideo {
  std::string path;  // empty when neither place took the video
  bool beside_program = false;
};
SavedVideo SaveVideo(const std::string& video, std::int64_t size, const std::string& run_dir);

// Keeps a video that could not be saved where it outlives a reboot: in the
// "kept" folder of the user's state folder for Quenlo, as video.flv or a
// numbered name that nothing there has yet, copied whole before the work
// folder's copy goes. Where that cannot be done the video stays where it is.
struct KeptVideo {
  std::string path;   // where the video now lies
  bool kept = false;  // false: still in the work folder, which the next Start empties
};
KeptVideo KeepUnsavedVideo(const std::string& video, std::int64_t size);

// The MP4 that is made of a saved video, beside it: its name with .mp4 in
// place of .flv ("video (2).flv" gives "video (2).mp4").
std::string Mp4PathBeside(const std::string& video);
