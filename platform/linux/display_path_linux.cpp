#include "platform/ansi_text.h"
#include "platform/display_path.h"
#include "platform/linux/native_path.h"

namespace platform {

std::string ToDisplayPath(std::string_view windows_path) {
  // A path that has no native form is shown as it is rather than not at all.
  const std::optional<std::string> native = ToNativePath(windows_path);
  return native ? Utf8ToAnsi(*native) : std::string(windows_path);
}

}  // namespace platform
