#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Single-file and folder calls on ANSI Windows-form paths, standing in for
// CopyFile, MoveFile, CreateDirectory, RemoveDirectory, DeleteFile,
// PathIsDirectory and CreateFile without sharing. Each returns false on
// failure.
namespace platform {

enum class ExistingTarget { kReplace, kFail };

// Copies the file that the source names (following links) with its
// permission bits. kFail refuses an existing target atomically. A target that
// is the source itself is refused, so the source is never truncated. A target
// this call created is removed again when the copy fails.
[[nodiscard]] bool CopyFile(const std::string& source, const std::string& target,
                            ExistingTarget existing);

// Moves or renames an entry; never replaces an existing target, not even for
// a moment. A file moves to another file system by copy and delete.
[[nodiscard]] bool MoveFile(const std::string& source, const std::string& target);

// Renames a file over the target in one step, replacing a target that is
// there (MoveFileEx with MOVEFILE_REPLACE_EXISTING): whoever opens the target
// finds the old file or the new one, never a part. Refused, with both left as
// they were, when the target is read-only or a folder, or lies on another
// volume.
[[nodiscard]] bool ReplaceFile(const std::string& source, const std::string& target);

// Cuts the file to its first `size` bytes.
[[nodiscard]] bool TruncateFile(const std::string& path, std::int64_t size);

[[nodiscard]] bool CreateDirectory(const std::string& path);
// Removes an empty folder.
[[nodiscard]] bool RemoveDirectory(const std::string& path);
// Deletes a file (not a folder); read-only files go too.
[[nodiscard]] bool DeleteFile(const std::string& path);
// True when the path names an existing folder (or a link to one).
[[nodiscard]] bool PathIsDirectory(const std::string& path);

// Deletes every entry that is not a folder and matches the file pattern (a
// folder, a backslash and a wildcard name), read-only ones too. Only that one
// folder is looked at. Errors are ignored.
void DeleteFilesForced(const std::string& file_pattern);

// A file opened for writing with no sharing: from right after the open until
// it closes, no other process that asks for the file in the same way can
// open it, and this cannot open a file that another process holds so.
class ExclusiveFile {
 public:
  // Creates the file when missing and truncates it to zero length, but only
  // once the lock is held, so a file locked elsewhere is left untouched.
  // nullptr when it cannot be opened or locked.
  [[nodiscard]] static std::unique_ptr<ExclusiveFile> OpenForWriting(const std::string& path);
  ~ExclusiveFile();
  ExclusiveFile(const ExclusiveFile&) = delete;
  ExclusiveFile& operator=(const ExclusiveFile&) = delete;

  // Writes all the bytes; false when a write fails.
  [[nodiscard]] bool Write(std::string_view bytes);
  // Closes the file (and drops the lock); false when the close reports a
  // deferred write error. Called by the destructor when not called before.
  [[nodiscard]] bool Close();

 private:
  struct Handle;  // the open file, as the system holds it
  explicit ExclusiveFile(std::unique_ptr<Handle> handle);
  std::unique_ptr<Handle> handle_;
};

}  // namespace platform
