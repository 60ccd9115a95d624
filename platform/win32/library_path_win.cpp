#include "platform/ansi_text.h"
#include "platform/library_path.h"

namespace platform {

// Backslashes are Windows' own separators; only the text changes.
std::optional<std::string> ToLibraryPath(std::string_view windows_path) {
  return AnsiToUtf8Exact(windows_path);
}

}  // namespace platform
