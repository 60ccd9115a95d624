/*
 * Reads up to max_bytes of a file from a given offset with pread, returning fewer bytes at end of
 * file, and nullopt when the path has no native form, the offset is negative, or the open or a
 * read fails.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_read.h"
#include "platform/linux/native_path.h"
#include "platform/linux/unique_fd.h"

namespace platform {

std::optional<std::string> ReadFileAt(const std::string& path, std::int64_t offset,
                                      std::size_t max_bytes) {
  const std::optional<std::string> native = ToNativePath(path);
  if (!native || offset < 0) return std::nullopt;
  const UniqueFd fd(::open(native->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return std::nullopt;
  std::string bytes(max_bytes, '\0');
  std::size_t got = 0;
  while (got < max_bytes) {
    const ssize_t n = ::pread(fd.get(), bytes.data() + got, max_bytes - got,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
    if (n == 0) break;
    if (n < 0) {
      // An interrupted read is retried at the same position, since got did not change.
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace platform
