/*
 * Starts and stops the calling thread's component system through OLE initialization.
 */
#include "platform/component_system.h"
#include "platform/win32/windows_api.h"

namespace platform {

bool InitializeComponentSystem() { return SUCCEEDED(OleInitialize(nullptr)); }

void ShutDownComponentSystem() { OleUninitialize(); }

}  // namespace platform
