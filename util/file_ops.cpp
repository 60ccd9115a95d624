/*
 * Wraps platform file calls for ANSI paths, mapping the copy flag to the platform's
 * existing-target choice and discarding results that callers do not want. The exclusive write and
 * the component-system scope each pair a set-up with its release.
 */
#include "util/file_ops.h"

#include "platform/component_system.h"
#include "platform/file_system.h"
#include "platform/library_path.h"
#include "util/ansi_scan.h"

bool IsDirectory(const std::string& path) { return platform::PathIsDirectory(path); }

bool CopyOneFile(const std::string& source, const std::string& target, bool failIfExists) {
  return platform::CopyFile(
      source, target,
      failIfExists ? platform::ExistingTarget::kFail : platform::ExistingTarget::kReplace);
}

bool MoveOneFile(const std::string& source, const std::string& target) {
  return platform::MoveFile(source, target);
}

bool ReplaceOneFile(const std::string& source, const std::string& target) {
  return platform::ReplaceFile(source, target);
}

bool TruncateOneFile(const std::string& path, std::int64_t size) {
  return platform::TruncateFile(path, size);
}

void DeleteOneFile(const std::string& path) { (void)platform::DeleteFile(path); }

void DeleteFilesByPattern(const std::string& folder, const std::string& pattern) {
  // An empty folder would become "\", the root of the whole file system.
  if (folder.empty()) return;
  // The platform layer does what the file-system component's DeleteFile does
  // with the force flag set.
  const std::string file_pattern =
      util::WithBackslash(folder) + (pattern.empty() ? "*.*" : pattern);
  platform::DeleteFilesForced(file_pattern);
}

bool WriteFileExclusive(const std::string& path, std::string_view bytes) {
  const auto file = platform::ExclusiveFile::OpenForWriting(path);
  if (!file) return false;
  const bool written = file->Write(bytes);
  // Close is called even after a failed write, and both must succeed for true.
  return file->Close() && written;
}

ComponentSystemScope::ComponentSystemScope()
    : initialized_(platform::InitializeComponentSystem()) {}

ComponentSystemScope::~ComponentSystemScope() {
  // Shuts down only when this scope's own set-up succeeded, so a failed set-up is never paired
  // with a shutdown.
  if (initialized_) platform::ShutDownComponentSystem();
}

std::string ToLibraryPath(const std::string& path) {
  // A path the platform cannot convert becomes empty text.
  return platform::ToLibraryPath(path).value_or(std::string());
}
