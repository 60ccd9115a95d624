#pragma once

#include <string>
#include <string_view>

namespace platform {

// A Windows-form ANSI path as the users of this system write paths, for the
// texts that show them one; still ANSI.
std::string ToDisplayPath(std::string_view windows_path);

}  // namespace platform
