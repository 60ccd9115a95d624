#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Folder listings on ANSI Windows-form patterns, one entry at a time, as
// FindFirstFile and FindNextFile give them.

namespace platform {
class DirectorySearch;
}

// The state of one file search; closes its search when its owner ends.
class FileSearch {
 public:
  FileSearch();
  ~FileSearch();
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;

  // The full 64-bit size of the entry that FindFile gave last, as the listing
  // reported it; -1 when it gave empty text. Its name may hold '*' or '?', so
  // looking the name up again could find another entry.
  std::int64_t FoundSize() const { return found_size_; }

 private:
  friend std::string FindFile(FileSearch&, const std::string&, std::optional<std::uint32_t>);
  std::unique_ptr<platform::DirectorySearch> search_;
  std::int64_t found_size_ = -1;
};

// A non-empty pattern starts a new search, empty text continues it. Returns
// the name of the next entry that passes the filter (omitted: every entry that
// is not a folder), or empty text when there is none.
std::string FindFile(FileSearch& search, const std::string& pattern,
                     std::optional<std::uint32_t> filter = std::nullopt);

// The full 64-bit size that the folder listing reports for a file, or -1.
// The file's name is a pattern here: give one without '*' and '?'.
std::int64_t GetListedFileSize(const std::string& path);
