#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/ansi_text.h"
#include "platform/directory_search.h"
#include "platform/linux/native_path.h"
#include "platform/search_pattern.h"

namespace platform {
namespace {

// Fills the entry from the file system. False when the entry vanished since it
// was read. The attributes map as follows: read-only when the owner cannot
// write, hidden when the name begins with '.', archive for a regular file,
// reparse point for a symbolic link; nothing is a system file here.
bool Describe(int dir_fd, const char* native_name, std::string ansi_name, DirectoryEntry* entry) {
  struct stat st;
  if (fstatat(dir_fd, native_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  std::uint32_t attributes = 0;
  if (S_ISLNK(st.st_mode)) {
    attributes |= kAttributeReparsePoint;
    // A link whose target is gone stays listed, as a plain entry.
    struct stat target;
    if (fstatat(dir_fd, native_name, &target, 0) == 0) st = target;
  }
  if (S_ISDIR(st.st_mode)) attributes |= kAttributeDirectory;
  if (S_ISREG(st.st_mode)) attributes |= kAttributeArchive;
  if ((st.st_mode & S_IWUSR) == 0) attributes |= kAttributeReadOnly;
  if (ansi_name[0] == '.' && ansi_name != "." && ansi_name != "..") attributes |= kAttributeHidden;
  entry->name = std::move(ansi_name);
  entry->attributes = attributes;
  entry->size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
  return true;
}

}  // namespace

struct DirectorySearch::Listing {
  DIR* dir = nullptr;  // none for a search that named one entry
  std::string name_pattern;
  int dots_left = 2;  // "." and ".." are offered before what readdir gives
  int error = 0;      // of the read that failed; 0 at the end of the folder

  ~Listing() {
    if (dir != nullptr) closedir(dir);
  }
};

DirectorySearch::DirectorySearch(std::unique_ptr<Listing> listing) : listing_(std::move(listing)) {}
DirectorySearch::~DirectorySearch() = default;

std::unique_ptr<DirectorySearch> DirectorySearch::Start(const std::string& pattern,
                                                        DirectoryEntry* first) {
  const size_t name_start = FolderPartLength(pattern);
  std::string name_pattern = pattern.substr(name_start);
  if (name_pattern.empty()) return nullptr;
  const std::optional<std::string> native_folder =
      name_start == 0 ? std::string("./") : ToNativePath(pattern.substr(0, name_start));
  if (!native_folder) return nullptr;

  if (!HasWildcard(name_pattern)) {
    // A plain name is looked up directly: the file system is case-sensitive,
    // so a listing matched without regard to case could name a different entry.
    const std::optional<std::string> native_name = ToNativePath(name_pattern);
    if (!native_name ||
        !Describe(AT_FDCWD, (*native_folder + *native_name).c_str(), name_pattern, first))
      return nullptr;
    return std::unique_ptr<DirectorySearch>(new DirectorySearch(std::make_unique<Listing>()));
  }

  auto listing = std::make_unique<Listing>();
  listing->dir = opendir(native_folder->c_str());
  if (listing->dir == nullptr) return nullptr;
  listing->name_pattern = std::move(name_pattern);
  std::unique_ptr<DirectorySearch> search(new DirectorySearch(std::move(listing)));
  if (!search->Next(first)) return nullptr;
  return search;
}

int DirectorySearch::LastError() const { return listing_->error; }

bool DirectorySearch::Next(DirectoryEntry* entry) {
  Listing& listing = *listing_;
  if (listing.dir == nullptr) return false;
  const int dir_fd = dirfd(listing.dir);
  while (listing.dots_left > 0) {
    const char* dots = listing.dots_left-- == 2 ? "." : "..";
    if (MatchesWildcard(dots, listing.name_pattern) && Describe(dir_fd, dots, dots, entry))
      return true;
  }
  for (;;) {
    // readdir reports both the end and an error by nullptr, and only errno
    // tells them apart afterwards, so it must be clear beforehand.
    errno = 0;
    const dirent* read = readdir(listing.dir);
    if (read == nullptr) {
      listing.error = errno;
      return false;
    }
    const std::string_view native_name = read->d_name;
    if (native_name == "." || native_name == "..") continue;
    std::string ansi_name = FromNativePath(native_name);
    if (MatchesWildcard(ansi_name, listing.name_pattern) &&
        Describe(dir_fd, read->d_name, std::move(ansi_name), entry))
      return true;
  }
}

}  // namespace platform
