#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A Windows-form ANSI path in the form that code opening files through the
// C++ standard library alone takes (the remuxer in media/): the system's own
// separators, UTF-8. nullopt when the path is not ANSI text, so that no other
// file is opened than the one meant.
std::optional<std::string> ToLibraryPath(std::string_view windows_path);

}  // namespace platform
