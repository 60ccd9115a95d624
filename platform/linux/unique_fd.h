#pragma once

#include <unistd.h>

#include <cerrno>

// The one owner of a file descriptor in the system layer: it closes the
// descriptor when it ends, so no return path can leak one.
namespace platform {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

  // Closes the descriptor held, if any, and holds `fd` instead. errno stays
  // as it was, so a caller's error survives the clean-up of its descriptors.
  void Reset(int fd = -1) {
    if (fd_ >= 0) {
      const int error = errno;
      close(fd_);
      errno = error;
    }
    fd_ = fd;
  }
  // Hands the descriptor over to the caller, who closes it.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now; false when the close reports an error, such as a deferred
  // write error. True when nothing is held.
  bool Close() {
    if (fd_ < 0) return true;
    return close(Release()) == 0;
  }

 private:
  int fd_ = -1;
};

}  // namespace platform
