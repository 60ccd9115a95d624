#include "platform/process_launch.h"

// What a ChildProcess is on every system: the one owner of its child, which
// hands the child on when moved and lets it go (Release, per system) when it
// ends.
namespace platform {

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    Release();
    pid_ = other.pid_;
    other.pid_ = -1;
  }
  return *this;
}

ChildProcess::~ChildProcess() { Release(); }

}  // namespace platform
