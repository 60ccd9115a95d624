#pragma once

#include <string>

// The system's own forced deletion, which DeleteFilesForced tries before it
// deletes the files one by one. Each OS folder defines it.
namespace platform::internal {

// Deletes the files that the pattern matches (see DeleteFilesForced) through
// the system's own service; false when the system has none or it cannot be
// had, and the files are left to the caller. Its own errors are ignored.
bool DeleteFilesThroughSystem(const std::string& file_pattern);

}  // namespace platform::internal
