#include "util/directory_tree.h"

#include <vector>

#include "platform/directory_search.h"
#include "platform/file_system.h"
#include "util/ansi_scan.h"
#include "util/file_ops.h"
#include "util/file_search.h"
#include "util/message_pump.h"

namespace {

constexpr std::uint32_t kFolderFilter = platform::kAttributeDirectory;

bool IsRoot(const std::string& folder) {
  const bool drive =
      folder.size() >= 2 && folder[1] == ':' &&
      ((folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z'));
  return folder == "\\" || (drive && (folder.size() == 2 || folder.substr(2) == "\\"));
}

// Removes a folder that MakeDirectoryTree created, with what it holds. A link
// is removed as a link: its target was not created here.
void RemoveCreatedFolder(const std::string& folder) {
  if (folder.empty() || IsRoot(folder)) return;
  platform::DirectoryEntry entry;
  auto search = platform::DirectorySearch::Start(folder + "\\*.*", &entry);
  for (bool found = search != nullptr; found; found = search->Next(&entry)) {
    if (entry.name[0] == '.') continue;
    const std::string path = folder + "\\" + entry.name;
    const bool real_folder = (entry.attributes & platform::kAttributeDirectory) != 0 &&
                             (entry.attributes & platform::kAttributeReparsePoint) == 0;
    if (real_folder)
      RemoveCreatedFolder(path);
    else
      (void)platform::DeleteFile(path);
  }
  search.reset();
  (void)platform::RemoveDirectory(folder);
}

}  // namespace

int MakeDirectoryTree(const std::string& path) {
  if (util::TrimSpaces(path).empty()) return -1;
  std::string folder = path;
  if (util::EndsWithBackslash(folder)) folder.pop_back();

  FileSearch search;
  if (!FindFile(search, folder, kFolderFilter).empty()) return 0;

  const std::vector<std::string> parts = util::SplitAtBackslashes(folder);
  std::string current = parts[0];
  // The topmost level this call creates: the one below the deepest level that
  // exists. Only that is rolled back, and only once this call has made it.
  std::string rollback;
  bool rollback_created = false;
  for (size_t i = 1; i < parts.size(); ++i) {
    current += "\\" + parts[i];
    if (FindFile(search, current, kFolderFilter).empty()) {
      if (!platform::CreateDirectory(current)) {
        if (rollback_created) RemoveCreatedFolder(rollback);
        return -1;
      }
      if (current == rollback) rollback_created = true;
    } else if (i + 1 < parts.size()) {
      rollback = current + "\\" + parts[i + 1];
      rollback_created = false;
    }
  }
  return 1;
}

void CopyDirectoryTree(const std::string& source_folder, const std::string& target_folder) {
  // An empty folder would become "\", the root of the whole file system.
  if (source_folder.empty() || target_folder.empty()) return;
  const std::string source = util::WithBackslash(source_folder);
  if (!IsDirectory(target_folder)) MakeDirectoryTree(target_folder);
  const std::string target = util::WithBackslash(target_folder);

  FileSearch search;
  for (std::string name = FindFile(search, source + "*.*"); !name.empty();
       name = FindFile(search, "")) {
    CopyOneFile(source + name, target + name);
    RunMessagePump();
  }
  // Each sub-folder is copied whole before the next one is looked up. Names
  // that begin with '.' are skipped, "." and ".." among them.
  for (std::string name = FindFile(search, source + "*.*", kFolderFilter); !name.empty();
       name = FindFile(search, "", kFolderFilter)) {
    if (name[0] == '.') continue;
    RunMessagePump();
    CopyDirectoryTree(source + name, target + name);
  }
}
