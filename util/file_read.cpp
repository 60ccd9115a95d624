/*
 * Forwards to the platform readers: ReadSmallFile reads from the start, ReadFilePart from a given
 * offset, each bounded by max_bytes.
 */
#include "util/file_read.h"

#include "platform/file_read.h"

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t max_bytes) {
  return platform::ReadFileHead(path, max_bytes);
}

std::optional<std::string> ReadFilePart(const std::string& path, std::int64_t offset,
                                        std::size_t max_bytes) {
  return platform::ReadFileAt(path, offset, max_bytes);
}
