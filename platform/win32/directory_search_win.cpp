/*
 * Lists the entries of one folder that match a search pattern, through the system's ANSI find
 * calls. Start opens the listing and fills in the first matching entry. Next walks on and checks
 * each long name against the wildcard part again, because the system also matches short names. A
 * pattern without wildcards yields at most the one entry that Start found. The Listing owns the
 * find handle, closes it when destroyed, and keeps the error that ended the walk.
 */
#include <cerrno>

#include "platform/directory_search.h"
#include "platform/search_pattern.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

void Describe(const WIN32_FIND_DATAA& data, DirectoryEntry* entry) {
  entry->name = data.cFileName;
  // The listing's attribute bits are the ones the header names, and more.
  entry->attributes = data.dwFileAttributes;
  // Folders report size 0; a file joins its two 32-bit halves, so high 1 and low 0 give
  // 4294967296.
  entry->size = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                    ? 0
                    : static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) |
                                                data.nFileSizeLow);
}

}  // namespace

struct DirectorySearch::Listing {
  HANDLE find = INVALID_HANDLE_VALUE;
  std::string name_pattern;
  int last_error = 0;  // 0: the end of the folder

  ~Listing() {
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
  }
};

DirectorySearch::DirectorySearch(std::unique_ptr<Listing> listing) : listing_(std::move(listing)) {}
DirectorySearch::~DirectorySearch() = default;

std::unique_ptr<DirectorySearch> DirectorySearch::Start(const std::string& pattern,
                                                        DirectoryEntry* first) {
  std::string name_pattern = pattern.substr(FolderPartLength(pattern));
  // An empty pattern or one ending in a backslash names no entry, so no search starts.
  if (name_pattern.empty()) return nullptr;
  auto listing = std::make_unique<Listing>();
  WIN32_FIND_DATAA data;
  listing->find = FindFirstFileA(pattern.c_str(), &data);
  if (listing->find == INVALID_HANDLE_VALUE) return nullptr;
  listing->name_pattern = std::move(name_pattern);
  std::unique_ptr<DirectorySearch> search(new DirectorySearch(std::move(listing)));
  // The system also matches the short 8.3 names, so that "*.flv" could list
  // "a.flvx"; only the long name counts here, as on every other system.
  if (!HasWildcard(search->listing_->name_pattern) ||
      MatchesWildcard(data.cFileName, search->listing_->name_pattern)) {
    Describe(data, first);
    return search;
  }
  if (!search->Next(first)) return nullptr;
  return search;
}

bool DirectorySearch::Next(DirectoryEntry* entry) {
  Listing& listing = *listing_;
  // Without a wildcard, Start already gave the one exact match.
  if (listing.find == INVALID_HANDLE_VALUE || !HasWildcard(listing.name_pattern)) return false;
  WIN32_FIND_DATAA data;
  while (FindNextFileA(listing.find, &data)) {
    if (!MatchesWildcard(data.cFileName, listing.name_pattern)) continue;
    Describe(data, entry);
    return true;
  }
  listing.last_error = GetLastError() == ERROR_NO_MORE_FILES ? 0 : EIO;
  return false;
}

int DirectorySearch::LastError() const { return listing_->last_error; }

}  // namespace platform
