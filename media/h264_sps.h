#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace media {

// What the MP4 needs from an H.264 sequence parameter set: the picture's size
// after cropping, in pixels.
struct SpsPictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Reads the SPS NAL unit (its header byte first, emulation prevention bytes
// in place); nullopt when it is not a well-formed SPS.
std::optional<SpsPictureSize> ParseSpsPictureSize(const std::uint8_t* nal, std::size_t size);

}  // namespace media
