#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace media {

// An AVC sequence header: the AVCDecoderConfigurationRecord as it goes into
// avcC, and the picture size its first SPS gives.
struct AvcConfig {
  std::vector<std::uint8_t> record;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// nullopt when the record is cut short, of another version, or holds no
// readable SPS.
std::optional<AvcConfig> ParseAvcConfig(const std::uint8_t* data, std::size_t size);

// An AAC AudioSpecificConfig as it goes into esds, with what the sample
// entry needs from it.
struct AacConfig {
  std::vector<std::uint8_t> bytes;
  std::uint32_t object_type = 0;
  // The rate of the core coder, which counts the 1024 samples of a frame.
  std::uint32_t sample_rate = 0;
  // What the listener hears: twice the core rate with explicit SBR.
  std::uint32_t output_rate = 0;
  std::uint32_t channels = 0;
};

std::optional<AacConfig> ParseAudioSpecificConfig(const std::uint8_t* data, std::size_t size);

// The header of an MPEG audio frame (MP3 as FLV holds it).
struct MpegAudioFormat {
  bool mpeg1 = true;
  std::uint32_t sample_rate = 0;
  std::uint32_t channels = 0;
  std::uint32_t frame_samples = 0;
};

// nullopt when the bytes do not start with a valid frame header.
std::optional<MpegAudioFormat> ParseMpegAudioHeader(const std::uint8_t* data, std::size_t size);

// The name of an FLV codec id, for the reason that refuses it.
std::string FlvVideoCodecName(int codec_id);
std::string FlvAudioCodecName(int format);

}  // namespace media
