#include "platform/file_system.h"

#include <vector>

#include "platform/directory_search.h"
#include "platform/internal/forced_delete.h"
#include "platform/search_pattern.h"

namespace platform {

void DeleteFilesForced(const std::string& file_pattern) {
  if (internal::DeleteFilesThroughSystem(file_pattern)) return;
  // Without the system's own service the same is done by hand; DeleteFile
  // takes read-only files too.
  const std::string folder = file_pattern.substr(0, FolderPartLength(file_pattern));
  // The names are gathered first, so the listing never sees its own removals
  // (whether it would, POSIX leaves open).
  std::vector<std::string> names;
  DirectoryEntry entry;
  const auto search = DirectorySearch::Start(file_pattern, &entry);
  for (bool found = search != nullptr; found; found = search->Next(&entry))
    if ((entry.attributes & kAttributeDirectory) == 0) names.push_back(entry.name);
  for (const std::string& name : names) (void)DeleteFile(folder + name);
}

}  // namespace platform
