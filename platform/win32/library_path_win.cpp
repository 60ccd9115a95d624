#include "platform/library_path.h"

namespace platform {

// The standard library's narrow calls take the path as the layer's own "A"
// calls do: the same bytes name the same file.
std::optional<std::string> ToLibraryPath(std::string_view windows_path) {
  return std::string(windows_path);
}

}  // namespace platform
