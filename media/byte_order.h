#pragma once

#include <cstdint>

// Big-endian fields, as both FLV and ISO MP4 store every number.
namespace media {

inline std::uint32_t ReadU16(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 8 | p[1];
}

inline std::uint32_t ReadU24(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
}

inline std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | ReadU24(p + 1);
}

// A 24-bit two's complement number, as the FLV's composition time.
inline std::int32_t ReadS24(const std::uint8_t* p) {
  std::uint32_t value = ReadU24(p);
  return value & 0x800000 ? static_cast<std::int32_t>(value) - 0x1000000
                          : static_cast<std::int32_t>(value);
}

}  // namespace media
