#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A Windows-form ANSI path in the form that code opening files through the
// C++ standard library alone takes (the remuxer in media/), as std::fopen
// does: on Linux native, UTF-8 with '/'; on Windows the bytes as the layer's
// "A" calls take them. nullopt when the path is not ANSI text, so that no
// other file is opened than the one meant.
std::optional<std::string> ToLibraryPath(std::string_view windows_path);

}  // namespace platform
