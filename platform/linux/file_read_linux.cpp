#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ansi_text.h"
#include "platform/file_read.h"
#include "platform/linux/native_path.h"

namespace platform {

std::optional<std::string> ReadFileHead(const std::string& path, std::size_t max_bytes) {
  const int fd = ::open(ToNativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::string bytes(max_bytes, '\0');
  std::size_t got = 0;
  while (got < max_bytes) {
    const ssize_t n = ::read(fd, bytes.data() + got, max_bytes - got);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int saved = errno;
      ::close(fd);
      errno = saved;
      return std::nullopt;
    }
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

std::string PathForDisplay(const std::string& path) { return Utf8ToAnsi(ToNativePath(path)); }

}  // namespace platform
