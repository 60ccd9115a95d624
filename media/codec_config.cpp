/*
 * Parses the codec settings that FLV tags carry into the fields a remuxer needs: the AVC decoder
 * configuration record, the AAC AudioSpecificConfig and an MPEG audio frame header. It also names
 * FLV codec numbers for messages. Short or unsupported input gives nullopt, never a partial
 * result, and the AVC and AAC results keep a copy of the whole input.
 */
#include "media/codec_config.h"

#include "media/byte_order.h"
#include "media/h264_sps.h"

namespace media {
namespace {

constexpr std::uint32_t kAacRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                         22050, 16000, 12000, 11025, 8000,  7350};

// MSB-first fields of the AudioSpecificConfig.
class ConfigBits {
 public:
  ConfigBits(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // Reads `count` bits, most significant first. Reading past the end sets failed_ and returns 0,
  // so a caller may read on and check failed() once at the end.
  std::uint32_t Bits(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
      if (at_ >= size_ * 8) {
        failed_ = true;
        return 0;
      }
      // Example: with at_ = 10 the bit comes from byte 1, at 7 - 2 = 5 places from the bottom.
      value = value << 1 | (data_[at_ / 8] >> (7 - at_ % 8) & 1);
      ++at_;
    }
    return value;
  }
  bool failed() const { return failed_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

std::uint32_t ObjectType(ConfigBits& bits) {
  std::uint32_t type = bits.Bits(5);
  // The escape value 31 means the type is in the next 6 bits, plus 32: bits 000011 give 35.
  return type == 31 ? 32 + bits.Bits(6) : type;
}

// 0 when the index is reserved.
std::uint32_t SampleRate(ConfigBits& bits) {
  std::uint32_t index = bits.Bits(4);
  // Index 15 is followed by an explicit 24-bit rate.
  if (index == 15) return bits.Bits(24);
  return index < 13 ? kAacRates[index] : 0;
}

}  // namespace

std::optional<AvcConfig> ParseAvcConfig(const std::uint8_t* data, std::size_t size) {
  // configurationVersion, profile, compatibility, level, lengthSizeMinusOne,
  // then the SPS count and each SPS with its 16-bit length.
  if (size < 7 || data[0] != 1) return std::nullopt;
  // The low two bits give a NAL length field of 1, 2 or 4 bytes; a 3-byte field is rejected.
  int length_size = (data[4] & 3) + 1;
  if (length_size == 3) return std::nullopt;
  std::size_t sps_count = data[5] & 0x1f;
  std::size_t at = 6;
  std::optional<SpsPictureSize> picture;
  for (std::size_t i = 0; i < sps_count; ++i) {
    if (at + 2 > size) return std::nullopt;
    std::size_t length = ReadU16(data + at);
    at += 2;
    if (at + length > size) return std::nullopt;
    // The first SPS whose picture size parses gives the dimensions; every SPS is still
    // bounds-checked.
    if (!picture) picture = ParseSpsPictureSize(data + at, length);
    at += length;
  }
  if (at + 1 > size) return std::nullopt;
  std::size_t pps_count = data[at++];
  for (std::size_t i = 0; i < pps_count; ++i) {
    if (at + 2 > size) return std::nullopt;
    // Each PPS is skipped unread. The check after the add rejects a length that runs past the end.
    at += 2 + ReadU16(data + at);
    if (at > size) return std::nullopt;
  }
  // A record that is otherwise well formed is still rejected when no SPS gave a picture size.
  if (!picture) return std::nullopt;
  AvcConfig config;
  config.record.assign(data, data + size);
  config.width = picture->width;
  config.height = picture->height;
  return config;
}

std::optional<AacConfig> ParseAudioSpecificConfig(const std::uint8_t* data, std::size_t size) {
  ConfigBits bits(data, size);
  AacConfig config;
  config.object_type = ObjectType(bits);
  config.sample_rate = SampleRate(bits);
  config.output_rate = config.sample_rate;
  std::uint32_t channel_config = bits.Bits(4);
  // SBR (5) and PS (29) signalled explicitly: the output rate, then the
  // object type of the core coder.
  if (config.object_type == 5 || config.object_type == 29) {
    config.output_rate = SampleRate(bits);
    config.object_type = ObjectType(bits);
  }
  // Any read past the end rejects the config, as does object type 0 or a reserved rate.
  if (bits.failed() || config.object_type == 0 || config.sample_rate == 0 ||
      config.output_rate == 0) {
    return std::nullopt;
  }
  // Configuration 0 puts the layout in a program config element; stereo is
  // what such streams nearly always carry, and 7 means 7.1.
  const std::uint32_t channels[8] = {2, 1, 2, 3, 4, 5, 6, 8};
  // Example: configuration 2 gives 2 channels and 7 gives 8; values 8 to 15 fall back to 2.
  config.channels = channel_config < 8 ? channels[channel_config] : 2;
  config.bytes.assign(data, data + size);
  return config;
}

std::optional<MpegAudioFormat> ParseMpegAudioHeader(const std::uint8_t* data, std::size_t size) {
  // Requires the 11-bit frame sync: all of byte 0 and the top three bits of byte 1.
  if (size < 4 || data[0] != 0xff || (data[1] & 0xe0) != 0xe0) return std::nullopt;
  std::uint32_t version = data[1] >> 3 & 3;  // 0: MPEG-2.5, 2: MPEG-2, 3: MPEG-1
  std::uint32_t layer = data[1] >> 1 & 3;    // 1: III, 2: II, 3: I
  std::uint32_t rate_index = data[2] >> 2 & 3;
  std::uint32_t bitrate_index = data[2] >> 4;
  if (version == 1 || layer == 0 || rate_index == 3 || bitrate_index == 15) return std::nullopt;
  const std::uint32_t mpeg1_rates[3] = {44100, 48000, 32000};
  MpegAudioFormat format;
  format.mpeg1 = version == 3;
  // Rates halve for MPEG-2 and quarter for MPEG-2.5: index 1 gives 48000, 24000 or 12000.
  format.sample_rate = mpeg1_rates[rate_index] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
  // Channel mode 3, in the top two bits of byte 3, is mono; every other mode counts as two
  // channels.
  format.channels = (data[3] >> 6) == 3 ? 1 : 2;
  if (layer == 3) {
    format.frame_samples = 384;
  } else if (layer == 2) {
    format.frame_samples = 1152;
  } else {
    // Layer III holds 1152 samples per frame in MPEG-1 and 576 otherwise.
    format.frame_samples = format.mpeg1 ? 1152 : 576;
  }
  return format;
}

std::string FlvVideoCodecName(int codec_id) {
  switch (codec_id) {
    case 1:
      return "JPEG";
    case 2:
      return "Sorenson H.263";
    case 3:
      return "Screen Video";
    case 4:
      return "VP6";
    case 5:
      return "VP6 with alpha";
    case 6:
      return "Screen Video 2";
    case 7:
      return "H.264";
    case 12:
      return "HEVC";
    default:
      // Unknown numbers are kept in the text: 9 gives "of an unknown kind (9)".
      return "of an unknown kind (" + std::to_string(codec_id) + ")";
  }
}

std::string FlvAudioCodecName(int format) {
  // Several sound formats share a name: 0 and 3 are PCM, 2 and 14 MP3, 4 to 6 Nellymoser.
  switch (format) {
    case 0:
    case 3:
      return "PCM";
    case 1:
      return "ADPCM";
    case 2:
    case 14:
      return "MP3";
    case 4:
    case 5:
    case 6:
      return "Nellymoser";
    case 7:
      return "G.711 A-law";
    case 8:
      return "G.711 mu-law";
    case 10:
      return "AAC";
    case 11:
      return "Speex";
    default:
      return "of an unknown kind (" + std::to_string(format) + ")";
  }
}

}  // namespace media
