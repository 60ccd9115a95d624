/*
 * Gives the start of a file by reading it from offset zero.
 */
#include "platform/file_read.h"

namespace platform {

std::optional<std::string> ReadFileHead(const std::string& path, std::size_t max_bytes) {
  return ReadFileAt(path, 0, max_bytes);
}

}  // namespace platform
