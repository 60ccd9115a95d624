#pragma once

// The system's component services, which the forced deletion of files
// (DeleteFilesForced) may rely on.
namespace platform {

// Prepares the calling thread for the component services; false when they
// cannot be had. Called once by the window thread before any window exists.
bool InitializeComponentSystem();

// Releases what InitializeComponentSystem prepared for the calling thread.
void ShutDownComponentSystem();

}  // namespace platform
