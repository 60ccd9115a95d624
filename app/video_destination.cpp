#include "app/video_destination.h"

#include <functional>

#include "util/directory_tree.h"
#include "util/file_ops.h"
#include "util/file_search.h"
#include "util/folder_lookup.h"

namespace {

// Enough for any folder a user keeps; past it the save gives up.
constexpr int kMaxNumberedNames = 1000;

// "name.flv", then "name (2).flv", "name (3).flv" and so on.
std::string NumberedName(const std::string& name, int number) {
  if (number == 1) return name;
  const size_t dot = name.rfind('.');
  const size_t stem = dot == std::string::npos || dot == 0 ? name.size() : dot;
  return name.substr(0, stem) + " (" + std::to_string(number) + ")" + name.substr(stem);
}

// Puts a file into the folder under its name or the first numbered one that
// is free. `place` copies or moves to a target and must never replace one.
// Returns the new path, or empty text when placing failed for another reason
// than a name that is taken.
std::string PlaceUnderFreeName(const std::string& folder, const std::string& name,
                               const std::function<bool(const std::string&)>& place) {
  MakeDirectoryTree(folder);
  for (int number = 1; number <= kMaxNumberedNames; ++number) {
    const std::string target = folder + "\\" + NumberedName(name, number);
    if (place(target)) return target;
    // Our own names hold no wildcard, so this looks up that one entry.
    if (GetListedFileSize(target) < 0) return {};
  }
  return {};
}

}  // namespace

SavedVideo SaveVideo(const std::string& video, std::int64_t size, const std::string& run_dir) {
  const std::string folder = run_dir + "\\download";
  const std::string target = folder + "\\video.flv";
  MakeDirectoryTree(folder);
  if (CopyOneFile(video, target) && GetListedFileSize(target) == size) return {target, true};

  const std::string downloads = GetDownloadFolder();
  if (downloads.empty()) return {};
  bool whole = true;
  const std::string saved =
      PlaceUnderFreeName(downloads + "\\Quenlo", "video.flv", [&](const std::string& path) {
        if (!CopyOneFile(video, path, /*failIfExists=*/true)) return false;
        whole = GetListedFileSize(path) == size;
        return true;
      });
  if (saved.empty() || whole) return {saved, false};
  DeleteOneFile(saved);
  return {};
}

std::string KeepUnsavedVideo(const std::string& video, const std::string& work_folder) {
  const std::string kept =
      PlaceUnderFreeName(work_folder + "\\kept", "video.flv",
                         [&](const std::string& path) { return MoveOneFile(video, path); });
  return kept.empty() ? video : kept;
}
