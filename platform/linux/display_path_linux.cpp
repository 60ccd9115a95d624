#include "platform/ansi_text.h"
#include "platform/display_path.h"
#include "platform/linux/native_path.h"

namespace platform {

std::string ToDisplayPath(std::string_view windows_path) {
  return Utf8ToAnsi(ToNativePath(windows_path));
}

}  // namespace platform
