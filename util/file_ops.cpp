// Placeholder until the folder and file operations land.
#include "util/file_ops.h"

namespace platform {
class DirectorySearch {};
}  // namespace platform

namespace {
std::function<void()>& Pump() {
  static std::function<void()> pump;
  return pump;
}
}  // namespace

FileSearch::FileSearch() = default;
FileSearch::~FileSearch() = default;
std::string FindFile(FileSearch&, const std::string&, std::optional<std::uint32_t>) { return {}; }
std::int64_t GetListedFileSize(const std::string&) { return -1; }
bool IsDirectory(const std::string&) { return false; }
void CopyOneFile(const std::string&, const std::string&, bool) {}
void MoveOneFile(const std::string&, const std::string&) {}
int MakeDirectoryTree(const std::string&) { return -1; }
void DeleteFilesByPattern(const std::string&, const std::string&) {}
void CopyDirectoryTree(const std::string&, const std::string&) {}
void SetMessagePump(std::function<void()> pump) { Pump() = std::move(pump); }
