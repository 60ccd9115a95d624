// make_big_flv OUT.flv MEGABYTES: an FLV of about that size shaped like an
// HDS recording (H.264 at 25 fps with a keyframe every 2 s, AAC at 44.1 kHz),
// with filler payloads: the remuxer copies bytes and never decodes them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace {

void Put(std::vector<char>& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>(value >> (8 * i)));
}

void Tag(std::ofstream& file, int type, std::uint32_t ms, const std::vector<char>& head,
         std::size_t filler, char fill) {
  std::vector<char> tag;
  auto size = static_cast<std::uint32_t>(head.size() + filler);
  tag.push_back(static_cast<char>(type));
  Put(tag, size, 3);
  Put(tag, ms & 0xffffff, 3);
  tag.push_back(static_cast<char>(ms >> 24));
  Put(tag, 0, 3);
  tag.insert(tag.end(), head.begin(), head.end());
  tag.resize(tag.size() + filler, fill);
  Put(tag, 11 + size, 4);
  file.write(tag.data(), static_cast<std::streamsize>(tag.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_big_flv OUT.flv MEGABYTES\n");
    return 2;
  }
  std::uint64_t target = std::strtoull(argv[2], nullptr, 10) << 20;
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  const char header[] = {'F', 'L', 'V', 1, 5, 0, 0, 0, 9, 0, 0, 0, 0};
  file.write(header, sizeof header);
  // The AVC sequence header (0x17 0 0 0 0, then the configuration):
  // baseline 320x240, one SPS, one PPS.
  constexpr unsigned char kAvcConfig[] = {
      0x17, 0,    0,    0,    0,    0x01, 0x42, 0xc0, 0x0d, 0xff, 0xe1, 0x00, 0x0a, 0x67, 0x42,
      0xc0, 0x0d, 0x8c, 0x8d, 0x40, 0xa0, 0xfd, 0x00, 0x01, 0x00, 0x04, 0x68, 0xce, 0x3c, 0x80};
  Tag(file, 9, 0, std::vector<char>(std::begin(kAvcConfig), std::end(kAvcConfig)), 0, 0);
  Tag(file, 8, 0, {static_cast<char>(0xaf), 0, 0x12, 0x10}, 0, 0);
  std::mt19937 random(1);
  std::uint64_t written = 0;
  std::uint64_t audio_frames = 0;
  for (std::uint32_t frame = 0; written < target; ++frame) {
    std::uint32_t ms = frame * 40;
    bool key = frame % 50 == 0;
    // About 2.5 Mbit/s: 60 KB keyframes, 8 to 16 KB others.
    std::size_t size = key ? 60000 : 8000 + random() % 8000;
    std::vector<char> head = {static_cast<char>(key ? 0x17 : 0x27), 1};
    Put(head, frame % 3 == 1 ? 80 : 40, 3);
    Tag(file, 9, ms, head, size, static_cast<char>(frame));
    written += size + 20;
    while (audio_frames * 1024 * 1000 / 44100 <= ms) {
      Tag(file, 8, static_cast<std::uint32_t>(audio_frames * 1024 * 1000 / 44100),
          {static_cast<char>(0xaf), 1}, 360 + random() % 80, static_cast<char>(audio_frames));
      written += 400 + 17;
      ++audio_frames;
    }
  }
  file.close();
  return file ? 0 : 1;
}
