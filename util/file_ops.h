#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Folder and file operations on ANSI Windows-form paths. Failures show only
// through results; nothing here shows a message.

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

bool IsDirectory(const std::string& path);
// True when the copy succeeded; most callers do not look.
bool CopyOneFile(const std::string& source, const std::string& target, bool failIfExists = false);
// Never replaces an existing target. True when the move succeeded.
bool MoveOneFile(const std::string& source, const std::string& target);
// Renames the file over the target in one step (an existing target is
// replaced); false, with both as they were, when that cannot be done.
bool ReplaceOneFile(const std::string& source, const std::string& target);
// Cuts the file to its first `size` bytes; true when done.
bool TruncateOneFile(const std::string& path, std::int64_t size);
// Deletes one file, read-only or not; a failure is not reported.
void DeleteOneFile(const std::string& path);

// 1 levels created, 0 existed already, -1 blank path or a level failed.
int MakeDirectoryTree(const std::string& path);

// Deletes the files matching folder + pattern ("*.*" when empty), read-only
// ones too; sub-folders stay. Reports nothing. An empty folder does nothing.
// Relies on the system's component services where the OS has them: see
// ComponentSystemScope.
void DeleteFilesByPattern(const std::string& folder, const std::string& pattern = "");

// While one lives, the system's component services that DeleteFilesByPattern
// relies on are set up for the calling thread. The window thread makes one
// at start-up, before any window, and it ends last. Whether the set-up
// worked is not reported.
class ComponentSystemScope {
 public:
  ComponentSystemScope();
  ~ComponentSystemScope();
  ComponentSystemScope(const ComponentSystemScope&) = delete;
  ComponentSystemScope& operator=(const ComponentSystemScope&) = delete;

 private:
  bool initialized_;
};

// Copies files first, then sub-folders depth first, skipping names that begin
// with '.'. Pumps window messages after every file and before every sub-folder.
// Does nothing when either folder is empty.
void CopyDirectoryTree(const std::string& source, const std::string& target);

// The application installs its message pump here; a no-op when none is set.
void SetMessagePump(std::function<void()> pump);

// Opens the file for writing with no sharing (created when missing, truncated
// only once no other process holds it locked), writes the bytes and closes
// it. False when it cannot be opened or locked, or a write fails; a file held
// elsewhere keeps its content.
[[nodiscard]] bool WriteFileExclusive(const std::string& path, std::string_view bytes);
