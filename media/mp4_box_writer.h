#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace media {

// Builds ISO boxes in memory: Open writes a box header whose size End fills
// in once the box's contents are known. Boxes nest; every Open needs its End.
class Mp4BoxWriter {
 public:
  void Open(std::string_view type);
  // A full box: the header, then its version and 24-bit flags.
  void OpenFull(std::string_view type, std::uint8_t version, std::uint32_t flags);
  void End();

  void U8(std::uint32_t value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
  void U16(std::uint32_t value);
  void U24(std::uint32_t value);
  void U32(std::uint32_t value);
  void U64(std::uint64_t value);
  void FourCc(std::string_view type);
  void Bytes(const std::uint8_t* data, std::size_t size);
  void Zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }
  // The unity matrix of mvhd and tkhd.
  void UnityMatrix();

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<std::size_t> open_;
};

}  // namespace media
