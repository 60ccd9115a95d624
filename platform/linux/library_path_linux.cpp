/*
 * Gives a library's path in native form, exactly as ToNativePath maps it.
 */
#include "platform/library_path.h"
#include "platform/linux/native_path.h"

namespace platform {

std::optional<std::string> ToLibraryPath(std::string_view windows_path) {
  return ToNativePath(windows_path);
}

}  // namespace platform
