#include "tests/support/descriptor_filler.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace testing_support {

DescriptorFiller::DescriptorFiller(int left) {
  // The soft limit bounds the work; a huge one would take long to fill.
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur > 1 << 20) return;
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
}

}  // namespace testing_support
