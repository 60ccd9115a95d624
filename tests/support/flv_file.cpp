/*
 * Builds FLV files from tag lists and reads them back, so tests can give a remuxer known input and
 * check it. Each tag is written as an 11-byte header, its data and a 4-byte trailer, and
 * ReadFlvTags walks that same layout. The tag makers put the codec bytes in front of the payload,
 * and MediaPackets strips them again.
 */
#include "tests/support/flv_file.h"

#include <fstream>
#include <iterator>

namespace testing_support {
namespace {

// Big-endian, as FLV stores sizes and times; only the low 24 bits of value are written.
void Put24(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 16));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

void Put32(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 24));
  Put24(out, value);
}

std::uint32_t Get24(const std::uint8_t* p) { return p[0] << 16 | p[1] << 8 | p[2]; }

FlvTagData Tag(int type, std::uint32_t ms, Bytes head, const Bytes& rest) {
  head.insert(head.end(), rest.begin(), rest.end());
  return {type, ms, std::move(head)};
}

}  // namespace

std::vector<FlvTagData> ReadFlvTags(const std::filesystem::path& path) {
  Bytes file = ReadFile(path);
  std::vector<FlvTagData> tags;
  // Bytes 5 to 8 give where the tags begin, and 4 more skip the zero previous-tag size: for
  // FlvBytes's header that is 9 + 4 = 13.
  std::size_t at = (file[5] << 24 | Get24(&file[6])) + 4;
  while (at + 11 <= file.size()) {
    std::uint32_t size = Get24(&file[at + 1]);
    // A tag whose data runs past the end stops the reading, so a file cut mid-tag yields only the
    // whole tags before it.
    if (at + 11 + size > file.size()) break;
    FlvTagData tag;
    tag.type = file[at] & 0x1f;
    // The byte after the 24-bit time is its top eight bits: 00 00 05 then 01 reads as 0x01000005.
    tag.timestamp = Get24(&file[at + 4]) | file[at + 7] << 24;
    tag.data.assign(file.begin() + at + 11, file.begin() + at + 11 + size);
    tags.push_back(std::move(tag));
    // Steps over the header, the data and the trailing previous-tag size.
    at += 11 + size + 4;
  }
  return tags;
}

Bytes FlvBytes(const std::vector<FlvTagData>& tags) {
  Bytes out = {'F', 'L', 'V', 1, 5, 0, 0, 0, 9, 0, 0, 0, 0};
  for (const FlvTagData& tag : tags) {
    out.push_back(static_cast<std::uint8_t>(tag.type));
    Put24(out, static_cast<std::uint32_t>(tag.data.size()));
    Put24(out, tag.timestamp & 0xffffff);
    out.push_back(static_cast<std::uint8_t>(tag.timestamp >> 24));
    Put24(out, 0);
    out.insert(out.end(), tag.data.begin(), tag.data.end());
    Put32(out, static_cast<std::uint32_t>(11 + tag.data.size()));
  }
  return out;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FlvTagData AvcSequenceHeader(std::uint32_t ms, const Bytes& record) {
  return Tag(9, ms, {0x17, 0, 0, 0, 0}, record);
}

FlvTagData AvcPacket(std::uint32_t ms, std::int32_t composition_ms, bool key, const Bytes& nalus) {
  Bytes head = {static_cast<std::uint8_t>(key ? 0x17 : 0x27), 1};
  Put24(head, static_cast<std::uint32_t>(composition_ms) & 0xffffff);
  return Tag(9, ms, head, nalus);
}

FlvTagData AacSequenceHeader(std::uint32_t ms, const Bytes& config) {
  return Tag(8, ms, {0xaf, 0}, config);
}

FlvTagData AacPacket(std::uint32_t ms, const Bytes& frame) { return Tag(8, ms, {0xaf, 1}, frame); }

FlvTagData AudioPacket(std::uint32_t ms, std::uint8_t codec_byte, const Bytes& frame) {
  return Tag(8, ms, {codec_byte}, frame);
}

FlvTagData VideoPacket(std::uint32_t ms, std::uint8_t codec_byte, const Bytes& frame) {
  return Tag(9, ms, {codec_byte}, frame);
}

std::vector<FlvPacket> MediaPackets(const std::vector<FlvTagData>& tags) {
  std::vector<FlvPacket> packets;
  for (const FlvTagData& tag : tags) {
    const Bytes& d = tag.data;
    FlvPacket packet;
    packet.decode_ms = tag.timestamp;
    std::size_t skip = 0;
    // Only codec id 7 (AVC) with packet type 1 counts, so sequence headers are dropped; the
    // composition offset is signed 24-bit, so 0xFFFFCE becomes 0xFFFFCE - 0x1000000 = -50.
    if (tag.type == 9 && d.size() > 5 && (d[0] & 0x0f) == 7 && d[1] == 1) {
      packet.video = true;
      packet.key = d[0] >> 4 == 1;
      std::uint32_t cts = Get24(&d[2]);
      packet.composition_ms = cts & 0x800000 ? static_cast<std::int32_t>(cts) - 0x1000000
                                             : static_cast<std::int32_t>(cts);
      skip = 5;
    } else if (tag.type == 8 && d.size() > 2 && d[0] >> 4 == 10 && d[1] == 1) {
      skip = 2;
    } else if (tag.type == 8 && d.size() > 1 && (d[0] >> 4 == 2 || d[0] >> 4 == 14)) {
      skip = 1;
    } else {
      // The size checks also drop tags with no payload byte.
      continue;
    }
    if (!packet.video) packet.key = true;
    packet.payload.assign(d.begin() + static_cast<std::ptrdiff_t>(skip), d.end());
    packets.push_back(std::move(packet));
  }
  return packets;
}

}  // namespace testing_support
