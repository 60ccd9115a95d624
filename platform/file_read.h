#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Reading a small file whole, standing in for CreateFile and ReadFile on an
// ANSI Windows-form path.
namespace platform {

// The first max_bytes bytes of the file (all of it when smaller), or nullopt
// when it cannot be opened or read. Never blocks on a lock.
[[nodiscard]] std::optional<std::string> ReadFileHead(const std::string& path,
                                                      std::size_t max_bytes);

// Up to max_bytes bytes from `offset` on (fewer at the end of the file), or
// nullopt when it cannot be opened or read.
[[nodiscard]] std::optional<std::string> ReadFileAt(const std::string& path, std::int64_t offset,
                                                    std::size_t max_bytes);

}  // namespace platform
