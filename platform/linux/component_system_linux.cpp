#include "platform/component_system.h"

namespace platform {

// The deletion and the other folder operations call the file system
// directly here; no component needs setting up for the thread.
bool InitializeComponentSystem() { return true; }

void ShutDownComponentSystem() {}

}  // namespace platform
