#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// One FLV tag: its type (8 audio, 9 video, 18 script), time and data.
struct FlvTagData {
  int type = 0;
  std::uint32_t timestamp = 0;
  Bytes data;
};

// The tags of an FLV file, as its headers give them; a cut last tag is left
// out.
std::vector<FlvTagData> ReadFlvTags(const std::filesystem::path& path);

// An FLV with these tags (the header says video and audio).
Bytes FlvBytes(const std::vector<FlvTagData>& tags);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadFile(const std::filesystem::path& path);

// Tags as FLV writers make them.
FlvTagData AvcSequenceHeader(std::uint32_t ms, const Bytes& record);
FlvTagData AvcPacket(std::uint32_t ms, std::int32_t composition_ms, bool key, const Bytes& nalus);
FlvTagData AacSequenceHeader(std::uint32_t ms, const Bytes& config);
FlvTagData AacPacket(std::uint32_t ms, const Bytes& frame);
// The FLV's codec byte (its rate and channel bits) is given whole.
FlvTagData AudioPacket(std::uint32_t ms, std::uint8_t codec_byte, const Bytes& frame);
FlvTagData VideoPacket(std::uint32_t ms, std::uint8_t codec_byte, const Bytes& frame);

// A packet the remuxer should copy: what an MP4 sample must hold.
struct FlvPacket {
  bool video = false;
  std::uint32_t decode_ms = 0;
  std::int32_t composition_ms = 0;
  bool key = false;
  Bytes payload;
};

// The H.264, AAC and MP3 packets of the tags, in order (sequence headers and
// empty packets are no packets).
std::vector<FlvPacket> MediaPackets(const std::vector<FlvTagData>& tags);

}  // namespace testing_support
