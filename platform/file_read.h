#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Reading a small file whole, standing in for CreateFile and ReadFile on an
// ANSI Windows-form path, and the form in which a path is shown to the user.
namespace platform {

// The first max_bytes bytes of the file (all of it when smaller), or nullopt
// when it cannot be opened or read. Never blocks on a lock.
[[nodiscard]] std::optional<std::string> ReadFileHead(const std::string& path,
                                                      std::size_t max_bytes);

// The path as this system writes it for its user, in ANSI: a Windows-form
// path on Windows, the native path elsewhere.
std::string PathForDisplay(const std::string& path);

}  // namespace platform
