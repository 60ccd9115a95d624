/*
 * FindFile keeps one platform directory search in a FileSearch: a pattern restarts it, empty text
 * resumes it, and entries are skipped until one passes the filter. Once the listing runs out, the
 * search is closed, so a later empty call also returns empty text.
 */
#include "util/file_search.h"

#include "platform/directory_search.h"

namespace {

// Only these attribute bits take part in a given filter: read-only, hidden,
// system, folder and archive.
constexpr std::uint32_t kFilterBits = 0x37;

// No filter admits only non-folders; a filter with none of these bits admits only entries with no
// attributes at all; otherwise any shared bit admits.
bool PassesFilter(std::uint32_t attributes, std::optional<std::uint32_t> filter) {
  if (!filter) return (attributes & platform::kAttributeDirectory) == 0;
  const std::uint32_t mask = *filter & kFilterBits;
  if (mask == 0) return attributes == 0;
  return (attributes & mask) != 0;
}

}  // namespace

FileSearch::FileSearch() = default;
FileSearch::~FileSearch() = default;

std::string FindFile(FileSearch& search, const std::string& pattern,
                     std::optional<std::uint32_t> filter) {
  platform::DirectoryEntry entry;
  bool found = false;
  if (!pattern.empty()) {
    search.search_.reset();
    search.search_ = platform::DirectorySearch::Start(pattern, &entry);
    found = search.search_ != nullptr;
  } else if (search.search_) {
    found = search.search_->Next(&entry);
  }
  for (; found; found = search.search_->Next(&entry)) {
    if (PassesFilter(entry.attributes, filter)) {
      search.found_size_ = entry.size;
      return entry.name;
    }
  }
  search.search_.reset();
  search.found_size_ = -1;
  return {};
}

std::int64_t GetListedFileSize(const std::string& path) {
  platform::DirectoryEntry entry;
  return platform::DirectorySearch::Start(path, &entry) ? entry.size : -1;
}
