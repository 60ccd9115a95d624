#include "platform/display_path.h"

namespace platform {

// Windows users write paths in the program's own form.
std::string ToDisplayPath(std::string_view windows_path) { return std::string(windows_path); }

}  // namespace platform
