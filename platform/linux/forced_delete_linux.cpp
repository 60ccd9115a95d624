#include "platform/internal/forced_delete.h"

namespace platform::internal {

// There is no such service here, and none is needed: unlinking ignores the
// file's own mode, so deleting one by one takes read-only files as well.
bool DeleteFilesThroughSystem(const std::string&) { return false; }

}  // namespace platform::internal
