#include "app/video_destination.h"

#include <functional>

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
// is free. `place` moves to a target and must never replace one. Returns the
// new path, or empty text when placing failed for another reason than a name
// that is taken.
std::string PlaceUnderFreeName(const std::string& folder, const std::string& name,
                               const std::function<bool(const std::string&)>& place) {
  for (int number = 1; number <= kMaxNumberedNames; ++number) {
    const std::string target = folder + "\\" + NumberedName(name, number);
    if (place(target)) return target;
    // Our own names hold no wildcard, so this looks up that one entry.
    if (GetListedFileSize(target) < 0) return {};
  }
  return {};
}

// Copies the video into the folder under the temporary name and checks that
// it holds `size` bytes. Its path, or empty text with nothing left behind.
std::string CopyWhole(const std::string& video, std::int64_t size, const std::string& folder) {
  MakeDirectoryTree(folder);
  const std::string temporary = folder + "\\" + kSavingName;
  if (CopyOneFile(video, temporary) && GetListedFileSize(temporary) == size) return temporary;
  DeleteOneFile(temporary);
  return {};
}

// Saves a whole copy of the video into the folder as video.flv or the first
// numbered name that is free, never replacing a file. Its path, or empty
// text with the folder as it was.
std::string PlaceWholeCopy(const std::string& video, std::int64_t size, const std::string& folder) {
  const std::string temporary = CopyWhole(video, size, folder);
  if (temporary.empty()) return {};
  const std::string placed = PlaceUnderFreeName(
      folder, "video.flv", [&](const std::string& path) { return MoveOneFile(temporary, path); });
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
  return {PlaceWholeCopy(video, size, downloads + "\\Quenlo"), false};
}

KeptVideo KeepUnsavedVideo(const std::string& video, std::int64_t size) {
  const std::string state = GetStateFolder("Quenlo");
  if (!state.empty()) {
    const std::string kept = PlaceWholeCopy(video, size, state + "\\kept");
    if (!kept.empty()) {
      DeleteOneFile(video);
      return {kept, true};
    }
  }
  return {video, false};
}
