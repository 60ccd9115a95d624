#pragma once

#include <cstddef>
#include <optional>
#include <string>

// A small file read whole, and a path in the form its user knows, on ANSI
// Windows-form paths. Nothing here shows a message.

// The file's bytes, at most max_bytes of them; nullopt when it cannot be read.
[[nodiscard]] std::optional<std::string> ReadSmallFile(const std::string& path,
                                                       std::size_t max_bytes);

// The path as the system shows it to its user (on Linux "/home/a/x.flv" for
// "\home\a\x.flv"), in ANSI.
std::string ShownPath(const std::string& path);
