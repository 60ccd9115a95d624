#pragma once

#include <string>
#include <string_view>

namespace platform {

// A Windows-form ANSI path as the users of this system write it, for the
// texts that show them a path; still ANSI. On Linux "\home\a\x.flv" reads
// "/home/a/x.flv".
std::string ToDisplayPath(std::string_view windows_path);

}  // namespace platform
