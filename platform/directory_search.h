#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Folder listing in the manner of FindFirstFile/FindNextFile, on ANSI
// Windows-form patterns.
namespace platform {

// The attributes of an entry, as the OS defines them for its files.
inline constexpr std::uint32_t kAttributeReadOnly = 1;
inline constexpr std::uint32_t kAttributeHidden = 2;
inline constexpr std::uint32_t kAttributeSystem = 4;
inline constexpr std::uint32_t kAttributeDirectory = 16;
inline constexpr std::uint32_t kAttributeArchive = 32;         // a plain file
inline constexpr std::uint32_t kAttributeReparsePoint = 1024;  // a link

struct DirectoryEntry {
  std::string name;  // ANSI, without folder
  // kAttribute* bits. A link carries those of its target (copies follow links)
  // and kAttributeReparsePoint, so that a removal can tell it from a real folder.
  std::uint32_t attributes = 0;
  std::int64_t size = 0;  // bytes; 0 for a folder
};

// One open search; its folder stays open until the object ends.
class DirectorySearch {
 public:
  // Starts a search. The last part of the pattern may hold '*' and '?' (see
  // MatchesWildcard); without them it names one entry. The folder part is
  // taken as given, the current folder when there is none. Returns nullptr
  // when the folder cannot be read or nothing matches; otherwise fills
  // *first. "." and ".." come first when they match; the other entries follow
  // in the order the file system lists them.
  [[nodiscard]] static std::unique_ptr<DirectorySearch> Start(const std::string& pattern,
                                                              DirectoryEntry* first);
  ~DirectorySearch();
  DirectorySearch(const DirectorySearch&) = delete;
  DirectorySearch& operator=(const DirectorySearch&) = delete;

  // The next matching entry; false when none is left or the folder cannot
  // be read further. Which of the two it was, LastError tells, as the
  // system's error does after FindNextFile; errno is kept as the read left it.
  [[nodiscard]] bool Next(DirectoryEntry* entry);

  // 0 once the search has run out of entries; otherwise the error (errno)
  // of the read that failed.
  int LastError() const;

 private:
  struct Listing;
  explicit DirectorySearch(std::unique_ptr<Listing> listing);
  std::unique_ptr<Listing> listing_;
};

}  // namespace platform
