#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/directory_search.h"
#include "platform/file_system.h"
#include "platform/linux/native_path.h"
#include "platform/linux/unique_fd.h"
#include "platform/search_pattern.h"

namespace platform {

bool CreateDirectory(const std::string& path) {
  const std::optional<std::string> native = ToNativePath(path);
  return native && mkdir(native->c_str(), 0777) == 0;
}

bool RemoveDirectory(const std::string& path) {
  const std::optional<std::string> native = ToNativePath(path);
  return native && rmdir(native->c_str()) == 0;
}

bool DeleteFile(const std::string& path) {
  const std::optional<std::string> native = ToNativePath(path);
  return native && unlink(native->c_str()) == 0;
}

bool PathIsDirectory(const std::string& path) {
  const std::optional<std::string> native = ToNativePath(path);
  struct stat st;
  return native && stat(native->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReplaceFile(const std::string& source, const std::string& target) {
  const std::optional<std::string> native_source = ToNativePath(source);
  const std::optional<std::string> native_target = ToNativePath(target);
  if (!native_source || !native_target) return false;
  // A read-only target is refused, as the system whose calls this stands in
  // for refuses it; rename(2) itself would replace it.
  struct stat st;
  if (lstat(native_target->c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      (st.st_mode & S_IWUSR) == 0) {
    errno = EACCES;
    return false;
  }
  return rename(native_source->c_str(), native_target->c_str()) == 0;
}

bool TruncateFile(const std::string& path, std::int64_t size) {
  const std::optional<std::string> native = ToNativePath(path);
  return native && size >= 0 && truncate(native->c_str(), size) == 0;
}

void DeleteFilesForced(const std::string& file_pattern) {
  const std::string folder = file_pattern.substr(0, FolderPartLength(file_pattern));
  // The names are gathered first: whether readdir still returns entries that
  // follow one removed during the listing is left open by POSIX.
  std::vector<std::string> names;
  DirectoryEntry entry;
  const auto search = DirectorySearch::Start(file_pattern, &entry);
  for (bool found = search != nullptr; found; found = search->Next(&entry))
    if ((entry.attributes & kAttributeDirectory) == 0) names.push_back(entry.name);
  // Unlinking ignores the file's own mode, so read-only files go as well.
  for (const std::string& name : names) (void)DeleteFile(folder + name);
}

struct ExclusiveFile::Handle {
  UniqueFd fd;
};

ExclusiveFile::ExclusiveFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

std::unique_ptr<ExclusiveFile> ExclusiveFile::OpenForWriting(const std::string& path) {
  // No O_TRUNC: a file that another process holds locked must keep its bytes.
  // O_NONBLOCK keeps a FIFO of that name from hanging the open.
  const std::optional<std::string> native = ToNativePath(path);
  if (!native) return nullptr;
  UniqueFd fd(open(native->c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666));
  if (!fd.valid()) return nullptr;
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;  // l_start 0 and l_len 0: the whole file
  // An open file description lock belongs to this open, not to the process,
  // so it also conflicts with another open of the same file in this process,
  // and no unrelated close elsewhere in the process drops it.
  if (fcntl(fd.get(), F_OFD_SETLK, &lock) != 0 || ftruncate(fd.get(), 0) != 0) return nullptr;
  return std::unique_ptr<ExclusiveFile>(
      new ExclusiveFile(std::make_unique<Handle>(Handle{std::move(fd)})));
}

ExclusiveFile::~ExclusiveFile() { (void)Close(); }

bool ExclusiveFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(handle_->fd.get(), bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

bool ExclusiveFile::Close() { return handle_->fd.Close(); }

}  // namespace platform
