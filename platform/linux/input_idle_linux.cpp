#include "platform/process_launch.h"

namespace platform {

// A Linux program has no input queue that becomes idle, so there is nothing
// to wait for: the call returns at once, well inside any bound.
void WaitForInputIdle(const ChildProcess&, int) {}

}  // namespace platform
