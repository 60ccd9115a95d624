#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/file_system.h"
#include "platform/linux/native_path.h"
#include "platform/linux/unique_fd.h"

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
