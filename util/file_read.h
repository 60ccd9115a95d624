#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// A small file read whole, on an ANSI Windows-form path. Nothing here shows a
// message.

// The file's bytes, at most max_bytes of them; nullopt when it cannot be read.
[[nodiscard]] std::optional<std::string> ReadSmallFile(const std::string& path,
                                                       std::size_t max_bytes);

// Up to max_bytes bytes of the file from `offset` on; nullopt when it cannot
// be read.
[[nodiscard]] std::optional<std::string> ReadFilePart(const std::string& path, std::int64_t offset,
                                                      std::size_t max_bytes);
