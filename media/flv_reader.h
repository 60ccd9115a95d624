#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace media {

// One FLV tag's header.
struct FlvTag {
  int type = 0;  // 8 audio, 9 video, 18 script data
  bool encrypted = false;
  std::uint32_t data_size = 0;
  std::uint32_t timestamp = 0;  // milliseconds, the extended byte included
  std::uint64_t data_offset = 0;
};

// Reads an FLV through a buffer of its own, with 64-bit offsets throughout
// (a recording passes 4 GB). Nothing is read twice when the caller looks at
// a tag's first bytes and goes on.
class FlvReader {
 public:
  enum class Opened { kOk, kCannotRead, kNotFlv };
  enum class Next { kTag, kEnd, kDamaged, kReadError };

  explicit FlvReader(std::size_t buffer_size) : buffer_(buffer_size) {}

  // Opens the file and checks its FLV header. The path is the OS's own
  // narrow form.
  Opened Open(const std::string& path);

  // The next tag's header. kEnd at the end of the file, and for a last tag
  // the file cuts off (a recording that was stopped); kDamaged for a header
  // that no FLV writer makes.
  Next NextTag(FlvTag& tag);

  // The first `count` bytes from `offset` on (the buffer grows to hold
  // them), or nullptr when the file ends or cannot be read before them.
  const std::uint8_t* Peek(std::uint64_t offset, std::size_t count);

  // Hands `count` bytes from `offset` on to `sink(data, size)` piece by piece;
  // false when the file ends or cannot be read before them, or the sink says
  // false.
  template <typename Sink>
  bool Copy(std::uint64_t offset, std::uint64_t count, Sink&& sink) {
    while (count > 0) {
      std::size_t piece = count < buffer_.size() ? static_cast<std::size_t>(count) : buffer_.size();
      const std::uint8_t* data = Peek(offset, piece);
      if (data == nullptr || !sink(data, piece)) return false;
      offset += piece;
      count -= piece;
    }
    return true;
  }

  std::uint64_t size() const { return size_; }
  // Where the next tag starts.
  std::uint64_t next_tag() const { return next_tag_; }

 private:
  std::ifstream file_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t size_ = 0;
  // The buffer holds the file's bytes from buffer_offset_ on, filled_ of them.
  std::uint64_t buffer_offset_ = 0;
  std::size_t filled_ = 0;
  std::uint64_t next_tag_ = 0;
};

}  // namespace media
