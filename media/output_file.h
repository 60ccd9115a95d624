#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace media {

// A file written through a buffer of its own, where every write is checked:
// a full disk shows as a false return, never as a short file.
class OutputFile {
 public:
  explicit OutputFile(std::size_t buffer_size) { buffer_.reserve(buffer_size); }

  // Creates or empties the file at the OS's own narrow path.
  [[nodiscard]] bool Open(const std::string& path);
  [[nodiscard]] bool Write(const std::uint8_t* data, std::size_t size);
  // Writes what is left and closes the file; false when any of it failed.
  [[nodiscard]] bool Close();

  std::uint64_t written() const { return written_; }

 private:
  bool Flush();

  std::ofstream file_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t written_ = 0;
};

}  // namespace media
