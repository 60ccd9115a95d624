#include "tests/support/descriptor_filler.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace testing_support {

namespace {

// Filling a table of a million descriptors would take much memory; a soft
// limit above this is lowered for the scope.
constexpr rlim_t kMaxFilled = 4096;

}  // namespace

DescriptorFiller::DescriptorFiller(int left) {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  if (limit.rlim_cur > kMaxFilled) {
    struct rlimit lower = limit;
    lower.rlim_cur = kMaxFilled;
    if (setrlimit(RLIMIT_NOFILE, &lower) != 0) return;
    old_limit_ = limit.rlim_cur;
  }
  for (;;) {
    const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      filled_ = errno == EMFILE;
      break;
    }
    fds_.push_back(fd);
  }
  for (; left > 0 && !fds_.empty(); --left) {
    close(fds_.back());
    fds_.pop_back();
  }
}

DescriptorFiller::~DescriptorFiller() {
  for (int fd : fds_) close(fd);
  struct rlimit limit;
  if (old_limit_ != 0 && getrlimit(RLIMIT_NOFILE, &limit) == 0) {
    limit.rlim_cur = old_limit_;
    (void)setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace testing_support
