#pragma once

#include <string>
#include <string_view>

// Folder and file operations on ANSI Windows-form paths. Failures show only
// through results; nothing here shows a message.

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

// Opens the file for writing with no sharing (created when missing, truncated
// only once no other process holds it locked), writes the bytes and closes
// it. False when it cannot be opened or locked, or a write fails; a file held
// elsewhere keeps its content.
[[nodiscard]] bool WriteFileExclusive(const std::string& path, std::string_view bytes);

// The path as code that opens files through the C++ standard library alone
// takes it (the remuxer), as std::fopen does: native UTF-8 on Linux, as it is
// on Windows. Empty text when the path is not ANSI text.
std::string ToLibraryPath(const std::string& path);
