/*
 * Serializes ISO boxes big-endian into one growing vector. Open pushes the header's offset on a
 * stack and End pops it to patch in the size, so nested boxes close innermost first and each Open
 * needs a matching End.
 */
#include "media/mp4_box_writer.h"

namespace media {

void Mp4BoxWriter::Open(std::string_view type) {
  // The size stays a zero placeholder until End overwrites these four bytes.
  open_.push_back(bytes_.size());
  U32(0);
  FourCc(type);
}

void Mp4BoxWriter::OpenFull(std::string_view type, std::uint8_t version, std::uint32_t flags) {
  Open(type);
  U8(version);
  U24(flags);
}

void Mp4BoxWriter::End() {
  std::size_t start = open_.back();
  open_.pop_back();
  // The size counts the header too: a plain box holding four bytes gets 8 + 4 = 12.
  auto size = static_cast<std::uint32_t>(bytes_.size() - start);
  for (int i = 0; i < 4; ++i) bytes_[start + i] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
}

void Mp4BoxWriter::U16(std::uint32_t value) {
  U8(value >> 8);
  U8(value);
}

void Mp4BoxWriter::U24(std::uint32_t value) {
  U8(value >> 16);
  U16(value);
}

void Mp4BoxWriter::U32(std::uint32_t value) {
  U16(value >> 16);
  U16(value);
}

void Mp4BoxWriter::U64(std::uint64_t value) {
  U32(static_cast<std::uint32_t>(value >> 32));
  U32(static_cast<std::uint32_t>(value));
}

void Mp4BoxWriter::FourCc(std::string_view type) {
  // A shorter type is padded with spaces, and characters past the fourth are dropped.
  for (std::size_t i = 0; i < 4; ++i)
    U8(i < type.size() ? static_cast<unsigned char>(type[i]) : ' ');
}

void Mp4BoxWriter::Bytes(const std::uint8_t* data, std::size_t size) {
  bytes_.insert(bytes_.end(), data, data + size);
}

void Mp4BoxWriter::UnityMatrix() {
  const std::uint32_t matrix[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
  for (std::uint32_t value : matrix) U32(value);
}

}  // namespace media
