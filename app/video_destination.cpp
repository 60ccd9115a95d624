#include "app/video_destination.h"

#include <functional>
#include <string_view>

#include "util/directory_tree.h"
#include "util/file_ops.h"
#include "util/file_search.h"
#include "util/folder_lookup.h"

namespace {

// Enough for any folder a user keeps; past it the save gives up.
constexpr int kMaxNumberedNames = 1000;
// A save is written under this name in its target folder first, and takes
// its own name only once it is whole.
constexpr const char* kSavingName = "video.flv.saving";

// "name.flv", then "name (2).flv", "name (3).flv" and so on.
std::string NumberedName(const std::string& name, int number) {
  if (number == 1) return name;
  const size_t dot = name.rfind('.');
  const size_t stem = dot == std::string::npos || dot == 0 ? name.size() : dot;
  return name.substr(0, stem) + " (" + std::to_string(number) + ")" + name.substr(stem);
}

// Puts a file into the folder under its name or the first numbered one that
// is free. `place` moves to a target and must never replace one; a name for
// which `taken` holds is passed over. Returns the new path, or empty text
// when placing failed for another reason than a name that is taken.
std::string PlaceUnderFreeName(const std::string& folder, const std::string& name,
                               const std::function<bool(const std::string&)>& taken,
                               const std::function<bool(const std::string&)>& place) {
  for (int number = 1; number <= kMaxNumberedNames; ++number) {
    const std::string target = folder + "\\" + NumberedName(name, number);
    if (taken(target)) continue;
    if (place(target)) return target;
    // Our own names hold no wildcard, so this looks up that one entry.
    if (GetListedFileSize(target) < 0) return {};
  }
  return {};
}

bool IsListed(const std::string& path) { return GetListedFileSize(path) >= 0; }

// Copies the video into the folder under the temporary name and checks that
// it holds `size` bytes. Its path, or empty text with nothing left behind.
std::string CopyWhole(const std::string& video, std::int64_t size, const std::string& folder) {
  MakeDirectoryTree(folder);
  const std::string temporary = folder + "\\" + kSavingName;
  if (CopyOneFile(video, temporary) && GetListedFileSize(temporary) == size) return temporary;
  DeleteOneFile(temporary);
  return {};
}

// Whether a numbered name counts as taken when its MP4 is.
enum class Mp4Name { kIgnored, kKeptFree };

// Saves a whole copy of the video into the folder as video.flv or the first
// numbered name that is free, never replacing a file; with kKeptFree, also
// free of the MP4 that the name gives. Its path, or empty text with the
// folder as it was.
std::string PlaceWholeCopy(const std::string& video, std::int64_t size, const std::string& folder,
                           Mp4Name mp4) {
  const std::string temporary = CopyWhole(video, size, folder);
  if (temporary.empty()) return {};
  const std::string placed = PlaceUnderFreeName(
      folder, "video.flv",
      [mp4](const std::string& path) {
        return mp4 == Mp4Name::kKeptFree && IsListed(Mp4PathBeside(path));
      },
      [&](const std::string& path) { return MoveOneFile(temporary, path); });
  if (placed.empty()) DeleteOneFile(temporary);
  return placed;
}

}  // namespace

SavedVideo SaveVideo(const std::string& video, std::int64_t size, const std::string& run_dir) {
  const std::string folder = run_dir + "\\download";
  const std::string target = folder + "\\video.flv";
  // The old video is replaced only by a whole new one, in one step.
  const std::string temporary = CopyWhole(video, size, folder);
  if (!temporary.empty()) {
    if (ReplaceOneFile(temporary, target)) return {target, true};
    DeleteOneFile(temporary);
  }

  const std::string downloads = GetDownloadFolder();
  if (downloads.empty()) return {};
  return {PlaceWholeCopy(video, size, downloads + "\\Quenlo", Mp4Name::kKeptFree), false};
}

KeptVideo KeepUnsavedVideo(const std::string& video, std::int64_t size) {
  const std::string state = GetStateFolder("Quenlo");
  if (!state.empty()) {
    const std::string kept = PlaceWholeCopy(video, size, state + "\\kept", Mp4Name::kIgnored);
    if (!kept.empty()) {
      DeleteOneFile(video);
      return {kept, true};
    }
  }
  return {video, false};
}

std::string Mp4PathBeside(const std::string& video) {
  // Saved videos are ours, named *.flv; any other name gets .mp4 after it.
  constexpr std::string_view kFlv = ".flv";
  const bool flv = video.size() > kFlv.size() &&
                   video.compare(video.size() - kFlv.size(), kFlv.size(), kFlv) == 0;
  return (flv ? video.substr(0, video.size() - kFlv.size()) : video) + ".mp4";
}
