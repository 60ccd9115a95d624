#pragma once

#include <cstddef>
#include <optional>
#include <string>

// A small file read whole, on an ANSI Windows-form path. Nothing here shows a
// message.

// The file's bytes, at most max_bytes of them; nullopt when it cannot be read.
[[nodiscard]] std::optional<std::string> ReadSmallFile(const std::string& path,
                                                       std::size_t max_bytes);
