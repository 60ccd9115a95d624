#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Reading a small file whole, standing in for CreateFile and ReadFile on an
// ANSI Windows-form path.
namespace platform {

// The first max_bytes bytes of the file (all of it when smaller), or nullopt
// when it cannot be opened or read. Never blocks on a lock.
[[nodiscard]] std::optional<std::string> ReadFileHead(const std::string& path,
                                                      std::size_t max_bytes);

}  // namespace platform
