/*
 * Parses the MP4 files the remuxer writes into plain structs for tests to check. ReadBoxes walks
 * boxes recursively, passing the current track and a Tables scratch set down through container
 * boxes; ReadLeaf decodes each leaf into the file, the track or the tables, and when a trak ends
 * BuildSamples turns its tables into samples. Every read goes through a Cursor bounded by the
 * enclosing box, so a short box throws instead of reading its neighbour.
 */
#include "tests/support/mp4_file.h"

#include <array>
#include <stdexcept>

namespace testing_support {
namespace {

// Reads big-endian fields between at_ and end_; it holds a reference, so the bytes must outlive
// it.
class Cursor {
 public:
  Cursor(const Bytes& bytes, std::uint64_t begin, std::uint64_t end)
      : bytes_(bytes), at_(begin), end_(end) {}
  std::uint64_t Get(int count) {
    if (at_ + count > end_) throw std::runtime_error("a box ends early");
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes_[at_++];
    return value;
  }
  std::uint32_t U8() { return static_cast<std::uint32_t>(Get(1)); }
  std::uint32_t U16() { return static_cast<std::uint32_t>(Get(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Get(4)); }
  std::uint64_t U64() { return Get(8); }
  std::string Type() {
    std::string type;
    for (int i = 0; i < 4; ++i) type += static_cast<char>(U8());
    return type;
  }
  Bytes Take(std::uint64_t count) {
    if (at_ + count > end_) throw std::runtime_error("a box ends early");
    Bytes out(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
              bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + count));
    at_ += count;
    return out;
  }
  // Goes through Take so that skipping past end_ throws too.
  void Skip(std::uint64_t count) { Take(count); }
  std::uint64_t at() const { return at_; }
  std::uint64_t end() const { return end_; }

 private:
  const Bytes& bytes_;
  std::uint64_t at_;
  std::uint64_t end_;
};

// A trak's raw tables: stts as (count, duration) runs, stsc as (first chunk, samples per chunk,
// description index), ctts as (count, offset) runs, stss as 1-based sample numbers.
struct Tables {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> stts;
  std::vector<std::array<std::uint32_t, 3>> stsc;
  std::vector<std::pair<std::uint32_t, std::int64_t>> ctts;
  std::vector<std::uint32_t> stss, sizes;
  std::vector<std::uint64_t> chunks;
};

// Seven bits per byte, the high bit meaning another byte follows, at most four bytes: 81 10 gives
// 128 + 16 = 144.
std::uint32_t DescriptorLength(Cursor& c) {
  std::uint32_t length = 0;
  for (int i = 0; i < 4; ++i) {
    std::uint32_t byte = c.U8();
    length = length << 7 | (byte & 0x7f);
    if (!(byte & 0x80)) break;
  }
  return length;
}

void ReadEsds(Cursor& c, Mp4SampleEntry& track) {
  c.U32();  // version, flags
  if (c.U8() != 3) throw std::runtime_error("esds without ES_Descriptor");
  DescriptorLength(c);
  c.Skip(3);
  if (c.U8() != 4) throw std::runtime_error("esds without DecoderConfigDescriptor");
  std::uint32_t length = DescriptorLength(c);
  std::uint64_t end = c.at() + length;
  // After the object type, 12 bytes are skipped; a tag 5 descriptor within the config's length
  // gives the audio config.
  track.object_type = c.U8();
  c.Skip(12);
  if (c.at() < end && c.U8() == 5) track.audio_config = c.Take(DescriptorLength(c));
}

void ReadSampleEntry(Cursor& c, Mp4SampleEntry& track) {
  std::uint64_t size = c.U32();
  track.type = c.Type();
  // end leaves out the 8 header bytes already read; the final skip moves there, so the next entry
  // starts in place.
  std::uint64_t end = c.at() + size - 8;
  c.Skip(8);
  if (track.type == "avc1") {
    // Fixed skips around width and height bring the cursor to the first child box, which must be
    // avcC.
    c.Skip(16);
    track.width = c.U16();
    track.height = c.U16();
    c.Skip(50);
    std::uint64_t box = c.U32();
    if (c.Type() != "avcC") throw std::runtime_error("avc1 without avcC");
    track.avc_config = c.Take(box - 8);
  } else if (track.type == "mp4a") {
    // Channels follow 8 reserved bytes; the rate is 16.16 fixed point, so 44100 << 16 reads as
    // 44100; the next U32 is esds's size.
    c.Skip(8);
    track.channels = c.U16();
    c.Skip(6);
    track.sample_rate = c.U32() >> 16;
    c.U32();
    if (c.Type() != "esds") throw std::runtime_error("mp4a without esds");
    ReadEsds(c, track);
  }
  c.Skip(end - c.at());
}

void ReadBoxes(const Bytes& bytes, std::uint64_t begin, std::uint64_t end, Mp4File& file,
               Mp4Track* track, Tables* tables, bool top = false);

// Version 1 boxes hold 64-bit times and durations, version 0 32-bit ones, which sets the skips
// below.
void ReadLeaf(Cursor& c, const std::string& type, Mp4File& file, Mp4Track* track, Tables* t) {
  if (type == "mvhd") {
    int version = c.U8();
    c.Get(3);
    c.Skip(version ? 16 : 8);
    file.movie_timescale = c.U32();
    file.movie_duration = version ? c.U64() : c.U32();
  } else if (type == "tkhd") {
    int version = c.U8();
    c.Get(3);
    c.Skip(version ? 16 : 8);
    c.Skip(8);
    track->duration = version ? c.U64() : c.U32();
    // Width and height follow the matrix as 16.16 fixed point.
    c.Skip(8 + 8 + 36);
    track->width = c.U32() >> 16;
    track->height = c.U32() >> 16;
  } else if (type == "elst") {
    int version = c.U8();
    c.Get(3);
    std::uint32_t count = c.U32();
    for (std::uint32_t i = 0; i < count; ++i) {
      Mp4Edit edit;
      edit.duration = version ? c.U64() : c.U32();
      // A version 0 media_time is read as signed, so -1 keeps its sign.
      edit.media_time =
          version ? static_cast<std::int64_t>(c.U64()) : static_cast<std::int32_t>(c.U32());
      c.U32();
      track->edits.push_back(edit);
    }
  } else if (type == "mdhd") {
    int version = c.U8();
    c.Get(3);
    c.Skip(version ? 16 : 8);
    track->timescale = c.U32();
    track->media_duration = version ? c.U64() : c.U32();
  } else if (type == "hdlr") {
    c.Skip(8);
    track->handler = c.Type();
  } else if (type == "stsd") {
    c.Skip(4);
    std::uint32_t count = c.U32();
    for (std::uint32_t i = 0; i < count; ++i) {
      track->entries.emplace_back();
      ReadSampleEntry(c, track->entries.back());
    }
  } else if (type == "stts" || type == "stsc" || type == "ctts") {
    int version = c.U8();
    c.Get(3);
    // ctts offsets are unsigned in version 0 and signed in version 1.
    if (type == "ctts") track->ctts_version = version;
    std::uint32_t count = c.U32();
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint32_t first = c.U32();
      std::uint32_t second = c.U32();
      if (type == "stts") t->stts.push_back({first, second});
      if (type == "ctts") {
        t->ctts.push_back({first, version ? static_cast<std::int32_t>(second)
                                          : static_cast<std::int64_t>(second)});
      }
      if (type == "stsc") t->stsc.push_back({first, second, c.U32()});
    }
  } else if (type == "stss") {
    track->has_stss = true;
    c.U32();
    std::uint32_t count = c.U32();
    for (std::uint32_t i = 0; i < count; ++i) t->stss.push_back(c.U32());
  } else if (type == "stsz") {
    c.U32();
    // A nonzero common size means no per-sample sizes follow; count still gives the number of
    // samples.
    std::uint32_t same = c.U32();
    std::uint32_t count = c.U32();
    for (std::uint32_t i = 0; i < count; ++i) t->sizes.push_back(same ? same : c.U32());
  } else if (type == "stco" || type == "co64") {
    track->chunk_offsets = type;
    c.U32();
    std::uint32_t count = c.U32();
    for (std::uint32_t i = 0; i < count; ++i)
      t->chunks.push_back(type == "co64" ? c.U64() : c.U32());
  }
}

// stsz's count rules: stts and the chunks must cover exactly that many samples or it throws. stts
// (2,40),(1,20) gives decode times 0, 40 and 80.
void BuildSamples(Mp4Track& track, const Tables& t) {
  std::size_t count = t.sizes.size();
  track.samples.resize(count);
  std::size_t i = 0;
  std::uint64_t time = 0;
  for (auto [run, duration] : t.stts) {
    for (std::uint32_t k = 0; k < run; ++k, ++i) {
      if (i >= count) throw std::runtime_error("stts has more samples than stsz");
      track.samples[i].decode_time = time;
      track.samples[i].duration = duration;
      time += duration;
    }
  }
  if (i != count) throw std::runtime_error("stts has fewer samples than stsz");
  i = 0;
  // ctts may cover fewer samples; the rest keep offset 0.
  for (auto [run, offset] : t.ctts) {
    for (std::uint32_t k = 0; k < run; ++k, ++i) {
      if (i >= count) throw std::runtime_error("ctts has more samples than stsz");
      track.samples[i].composition_offset = offset;
    }
  }
  for (std::size_t s = 0; s < count; ++s) {
    track.samples[s].size = t.sizes[s];
    // Without stss every sample is key; with it, only the 1-based numbers it lists, and at()
    // throws on one past the end.
    track.samples[s].key = !track.has_stss;
  }
  for (std::uint32_t key : t.stss) track.samples.at(key - 1).key = true;
  std::size_t sample = 0;
  for (std::size_t chunk = 0; chunk < t.chunks.size(); ++chunk) {
    std::uint32_t per_chunk = 0;
    std::uint32_t description = 0;
    // The last entry whose first chunk is at or before this 1-based chunk applies: with
    // (1,3,1),(4,1,1), chunks 1 to 3 hold three samples, later ones one.
    for (auto [first, n, index] : t.stsc) {
      if (first <= chunk + 1) {
        per_chunk = n;
        description = index;
      }
    }
    if (description == 0 || description > track.entries.size()) {
      throw std::runtime_error("a chunk names no sample description");
    }
    std::uint64_t offset = t.chunks[chunk];
    // A chunk's samples lie back to back from its offset.
    for (std::uint32_t k = 0; k < per_chunk; ++k, ++sample) {
      if (sample >= count) throw std::runtime_error("the chunks hold more samples than stsz");
      track.samples[sample].offset = offset;
      track.samples[sample].description = description;
      offset += track.samples[sample].size;
    }
  }
  if (sample != count) throw std::runtime_error("the chunks hold fewer samples than stsz");
}

void ReadBoxes(const Bytes& bytes, std::uint64_t begin, std::uint64_t end, Mp4File& file,
               Mp4Track* track, Tables* tables, bool top) {
  Cursor c(bytes, begin, end);
  while (c.at() + 8 <= end) {
    std::uint64_t start = c.at();
    std::uint64_t size = c.U32();
    std::string type = c.Type();
    // Size 1 means a 64-bit size follows the type.
    if (size == 1) size = c.U64();
    if (top) file.top_level.push_back(type);
    // Reading stops at mdat before its size is checked, so the bytes may end inside its payload
    // and no later box in that parent is read.
    if (type == "mdat") {
      file.mdat_payload = c.at();
      file.mdat_size = size;
      return;  // the payload may lie past what was read
    }
    if (size < 8 || start + size > end) throw std::runtime_error(type + " runs past its parent");
    // Each trak gets fresh track and tables; the other containers pass the current ones down.
    if (type == "moov") {
      ReadBoxes(bytes, c.at(), start + size, file, nullptr, nullptr);
    } else if (type == "trak") {
      Mp4Track new_track;
      Tables new_tables;
      ReadBoxes(bytes, c.at(), start + size, file, &new_track, &new_tables);
      BuildSamples(new_track, new_tables);
      file.tracks.push_back(std::move(new_track));
    } else if (type == "edts" || type == "mdia" || type == "minf" || type == "stbl") {
      ReadBoxes(bytes, c.at(), start + size, file, track, tables);
    } else {
      Cursor leaf(bytes, c.at(), start + size);
      ReadLeaf(leaf, type, file, track, tables);
    }
    // Moves to the box's end whatever the leaf read.
    c.Skip(start + size - c.at());
  }
}

}  // namespace

Mp4File ParseMp4(const Bytes& bytes) {
  Mp4File file;
  ReadBoxes(bytes, 0, bytes.size(), file, nullptr, nullptr, true);
  return file;
}

std::vector<Bytes> SamplePayloads(const Bytes& file, const Mp4Track& track) {
  std::vector<Bytes> payloads;
  for (const Mp4Sample& sample : track.samples) {
    if (sample.offset + sample.size > file.size())
      throw std::runtime_error("a sample lies past the end");
    payloads.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(sample.offset),
                          file.begin() + static_cast<std::ptrdiff_t>(sample.offset + sample.size));
  }
  return payloads;
}

}  // namespace testing_support
