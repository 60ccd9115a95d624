#include "media/flv_reader.h"

#include <cstring>

#include "media/byte_order.h"

namespace media {
namespace {

constexpr std::size_t kTagHeaderSize = 11;
constexpr std::size_t kPreviousTagSize = 4;

}  // namespace

FlvReader::Opened FlvReader::Open(const std::string& path) {
  // Reads go straight into our own buffer: the stream's would only add a
  // copy, and a read after every seek.
  file_.rdbuf()->pubsetbuf(nullptr, 0);
  file_.open(path, std::ios::binary);
  if (!file_) return Opened::kCannotRead;
  file_.seekg(0, std::ios::end);
  std::streamoff end = file_.tellg();
  if (end < 0) return Opened::kCannotRead;
  size_ = static_cast<std::uint64_t>(end);
  // "FLV", version 1, the flags, then the header's size; the first tag follows
  // the header and a zero PreviousTagSize.
  const std::uint8_t* header = Peek(0, 9);
  if (header == nullptr) return file_.bad() ? Opened::kCannotRead : Opened::kNotFlv;
  if (std::memcmp(header, "FLV", 3) != 0 || header[3] != 1) return Opened::kNotFlv;
  std::uint32_t header_size = ReadU32(header + 5);
  if (header_size < 9) return Opened::kNotFlv;
  next_tag_ = header_size + kPreviousTagSize;
  return Opened::kOk;
}

FlvReader::Next FlvReader::NextTag(FlvTag& tag) {
  if (next_tag_ + kTagHeaderSize > size_) return Next::kEnd;
  const std::uint8_t* header = Peek(next_tag_, kTagHeaderSize);
  if (header == nullptr) return Next::kReadError;
  // Two reserved bits, the filter (encryption) bit, then the type.
  tag.type = header[0] & 0x1f;
  tag.encrypted = (header[0] & 0x20) != 0;
  if ((header[0] & 0xc0) != 0 || (tag.type != 8 && tag.type != 9 && tag.type != 18)) {
    return Next::kDamaged;
  }
  tag.data_size = ReadU24(header + 1);
  tag.timestamp = ReadU24(header + 4) | static_cast<std::uint32_t>(header[7]) << 24;
  tag.data_offset = next_tag_ + kTagHeaderSize;
  // A tag whose data runs past the end is the one a stopped recording cut;
  // its PreviousTagSize may be missing at the very end.
  if (tag.data_offset + tag.data_size > size_) return Next::kEnd;
  next_tag_ = tag.data_offset + tag.data_size + kPreviousTagSize;
  return Next::kTag;
}

const std::uint8_t* FlvReader::Peek(std::uint64_t offset, std::size_t count) {
  if (offset + count > size_) return nullptr;
  // A sequence header may be longer than the buffer of tag headers.
  if (count > buffer_.size()) buffer_.resize(count);
  if (offset >= buffer_offset_ && offset + count <= buffer_offset_ + filled_) {
    return buffer_.data() + (offset - buffer_offset_);
  }
  // Keep what the buffer already holds of the range, and read the rest.
  std::size_t kept = 0;
  if (offset >= buffer_offset_ && offset < buffer_offset_ + filled_) {
    kept = static_cast<std::size_t>(buffer_offset_ + filled_ - offset);
    std::memmove(buffer_.data(), buffer_.data() + (offset - buffer_offset_), kept);
  } else {
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(offset));
  }
  buffer_offset_ = offset;
  filled_ = kept;
  std::uint64_t left = size_ - offset - kept;
  std::size_t want = buffer_.size() - kept;
  if (left < want) want = static_cast<std::size_t>(left);
  file_.clear();
  file_.read(reinterpret_cast<char*>(buffer_.data() + kept), static_cast<std::streamsize>(want));
  filled_ += static_cast<std::size_t>(file_.gcount());
  if (filled_ < count) {
    filled_ = 0;
    return nullptr;
  }
  return buffer_.data();
}

}  // namespace media
