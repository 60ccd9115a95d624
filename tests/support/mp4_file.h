#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/flv_file.h"

namespace testing_support {

// A sample as the MP4's tables place it.
struct Mp4Sample {
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
  std::uint64_t decode_time = 0;  // in the track's timescale
  std::int64_t composition_offset = 0;
  std::uint32_t duration = 0;
  bool key = false;
  std::uint32_t description = 0;  // stsc's sample_description_index
};

// One entry of stsd.
struct Mp4SampleEntry {
  std::string type;  // avc1, mp4a
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t channels = 0;
  std::uint32_t sample_rate = 0;
  Bytes avc_config;
  std::uint32_t object_type = 0;  // esds
  Bytes audio_config;             // esds's DecoderSpecificInfo
};

struct Mp4Edit {
  std::uint64_t duration = 0;  // movie timescale
  std::int64_t media_time = 0;
};

struct Mp4Track {
  std::string handler;         // vide, soun
  std::uint64_t duration = 0;  // tkhd, movie timescale
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t timescale = 0;
  std::uint64_t media_duration = 0;
  std::vector<Mp4SampleEntry> entries;
  std::vector<Mp4Edit> edits;
  int ctts_version = -1;  // -1: no ctts
  bool has_stss = false;
  std::string chunk_offsets;  // stco, co64
  std::vector<Mp4Sample> samples;
};

struct Mp4File {
  std::vector<std::string> top_level;
  std::uint32_t movie_timescale = 0;
  std::uint64_t movie_duration = 0;
  std::vector<Mp4Track> tracks;
  std::uint64_t mdat_payload = 0;  // where the mdat's payload starts
  std::uint64_t mdat_size = 0;
};

// Reads the boxes the remuxer writes. `bytes` may end anywhere in the mdat.
// Throws std::runtime_error for a box that runs past its parent or a table
// that disagrees with another.
Mp4File ParseMp4(const Bytes& bytes);

// The bytes of each sample of the track, from the whole file.
std::vector<Bytes> SamplePayloads(const Bytes& file, const Mp4Track& track);

}  // namespace testing_support
