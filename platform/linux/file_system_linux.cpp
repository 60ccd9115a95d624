#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_system.h"
#include "platform/linux/native_path.h"
#include "platform/linux/unique_fd.h"

namespace platform {
namespace {

// Removes a file that a failed step left behind, keeping the step's errno.
void RemoveLeftover(const std::string& native_path) {
  const int error = errno;
  unlink(native_path.c_str());
  errno = error;
}

constexpr size_t kChunk = size_t{1} << 30;

// The kernel copy calls refuse some pairs of files (other file systems, old
// kernels, device files); each step then hands over to the next, going on
// from the file positions where the previous one stopped.
bool IsUnsupported(int error) {
  return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL ||
         error == EBADF;
}

bool CopyByReadWrite(int in, int out) {
  char buffer[128 * 1024];
  for (;;) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(out, buffer + done, got - done);
      if (put < 0 && errno != EINTR) return false;
      if (put > 0) done += put;
    }
  }
}

bool CopyData(int in, int out) {
  for (;;) {
    const ssize_t n = copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
    if (n == 0) return true;
    if (n > 0 || errno == EINTR) continue;
    if (!IsUnsupported(errno)) return false;
    break;
  }
  for (;;) {
    const ssize_t n = sendfile(out, in, nullptr, kChunk);
    if (n == 0) return true;
    if (n > 0 || errno == EINTR) continue;
    if (!IsUnsupported(errno)) return false;
    break;
  }
  return CopyByReadWrite(in, out);
}

}  // namespace

bool CopyFile(const std::string& source, const std::string& target, ExistingTarget existing) {
  const std::optional<std::string> source_path = ToNativePath(source);
  const std::optional<std::string> target_path = ToNativePath(target);
  if (!source_path || !target_path) return false;
  const std::string& native_source = *source_path;
  const std::string& native_target = *target_path;
  // O_NONBLOCK keeps a FIFO from hanging the open; it is refused just below.
  UniqueFd in(open(native_source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!in.valid()) return false;
  struct stat source_stat;
  if (fstat(in.get(), &source_stat) != 0) return false;
  if (!S_ISREG(source_stat.st_mode)) {
    errno = S_ISDIR(source_stat.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  const mode_t mode = source_stat.st_mode & 0777;

  // O_EXCL makes fail-if-exists atomic, and tells whether this call created
  // the target. An existing target is truncated only after it has been told
  // apart from the source.
  bool created = true;
  UniqueFd out(open(native_target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (!out.valid()) {
    if (errno != EEXIST || existing == ExistingTarget::kFail) return false;
    created = false;
    out.Reset(open(native_target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
    if (!out.valid()) return false;
    struct stat target_stat;
    if (fstat(out.get(), &target_stat) != 0) return false;
    if (target_stat.st_dev == source_stat.st_dev && target_stat.st_ino == source_stat.st_ino) {
      errno = EINVAL;
      return false;
    }
    if (ftruncate(out.get(), 0) != 0) return false;
  }
  // The mode comes from the source whether the target is new or not; when the
  // target belongs to someone else, the data still counts.
  (void)fchmod(out.get(), mode);
  bool copied = CopyData(in.get(), out.get());
  copied = out.Close() && copied;
  if (!copied && created) RemoveLeftover(native_target);
  return copied;
}

bool MoveFile(const std::string& source, const std::string& target) {
  const std::optional<std::string> source_path = ToNativePath(source);
  const std::optional<std::string> target_path = ToNativePath(target);
  if (!source_path || !target_path) return false;
  const std::string& native_source = *source_path;
  const std::string& native_target = *target_path;
  if (renameat2(AT_FDCWD, native_source.c_str(), AT_FDCWD, native_target.c_str(),
                RENAME_NOREPLACE) == 0)
    return true;
  if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
    // A file system without a no-replace rename: a hard link fails on an
    // existing target just as atomically.
    if (link(native_source.c_str(), native_target.c_str()) == 0) {
      if (unlink(native_source.c_str()) == 0) return true;
      RemoveLeftover(native_target);
      return false;
    }
    if (errno != EXDEV && errno != EPERM && errno != EOPNOTSUPP) return false;
  } else if (errno != EXDEV) {
    return false;
  }
  // Another file system, or one without hard links: a file moves by copy and
  // delete, as across volumes; a folder does not move.
  struct stat source_stat;
  if (lstat(native_source.c_str(), &source_stat) != 0) return false;
  if (S_ISDIR(source_stat.st_mode)) {
    errno = EXDEV;
    return false;
  }
  if (!CopyFile(source, target, ExistingTarget::kFail)) return false;
  if (unlink(native_source.c_str()) == 0) return true;
  RemoveLeftover(native_target);
  return false;
}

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
