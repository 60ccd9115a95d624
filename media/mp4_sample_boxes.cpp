/*
 * Writes the stbl of one track from its SampleTable and the chunks laid out for it. Runs of equal
 * values are merged by stts, ctts and stsc, and stss, ctts and per-sample sizes are left out when
 * they would add nothing. The stsd has one entry per description, in index order, so description i
 * is entry i + 1 in stsc. The esds contents are built inside out as nested MPEG-4 descriptors.
 */
#include "media/mp4_sample_boxes.h"

#include <algorithm>
#include <map>

namespace media {
namespace {

// An MPEG-4 descriptor of esds: its tag, its length in the four-byte form
// most writers use, then its contents.
std::vector<std::uint8_t> Descriptor(std::uint8_t tag, const std::vector<std::uint8_t>& contents) {
  std::vector<std::uint8_t> out = {tag};
  auto size = static_cast<std::uint32_t>(contents.size());
  // The length is written as 7-bit groups, with the high bit set on all but the last: a length of
  // 20 gives 0x80 0x80 0x80 0x14. Four groups hold up to 28 bits.
  for (int shift = 21; shift > 0; shift -= 7) out.push_back(0x80 | (size >> shift & 0x7f));
  out.push_back(size & 0x7f);
  out.insert(out.end(), contents.begin(), contents.end());
  return out;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void WriteEsds(Mp4BoxWriter& box, const SampleTable& track, std::size_t description) {
  // bufferSizeDB is the largest sample; the bitrates are the average and
  // the fullest second.
  std::uint32_t largest = 0;
  std::uint64_t total = 0;
  std::map<std::uint64_t, std::uint64_t> per_second;
  for (const Sample& sample : track.samples()) {
    largest = std::max<std::uint32_t>(largest, sample.size);
    total += sample.size;
    // Samples are bucketed by whole second of decode time: at 44100, decode time 100000 falls in
    // second 2.
    per_second[sample.decode_time / track.timescale()] += sample.size;
  }
  std::uint64_t fullest = 0;
  for (const auto& [second, bytes] : per_second) fullest = std::max(fullest, bytes);
  // The duration is at least 1, so an empty track does not divide by zero.
  std::uint64_t duration = std::max<std::uint64_t>(track.MediaDuration(), 1);
  // Bits per second: 1,000,000 bytes over 441000 units at 44100 (10 s) gives 800000.
  auto average = static_cast<std::uint32_t>(total * 8 * track.timescale() / duration);

  bool aac = track.audio_codec == AudioCodec::kAac;
  std::vector<std::uint8_t> config;
  // 0x40: MPEG-4 audio (AAC); 0x6B: MPEG-1 audio; 0x69: MPEG-2 audio (the
  // half rates). Stream type 5 (audio), shifted, with the reserved bit.
  config.push_back(aac ? 0x40 : track.mpeg_audio.mpeg1 ? 0x6b : 0x69);
  config.push_back(0x15);
  // bufferSizeDB is a 24-bit field.
  config.push_back(static_cast<std::uint8_t>(largest >> 16));
  config.push_back(static_cast<std::uint8_t>(largest >> 8));
  config.push_back(static_cast<std::uint8_t>(largest));
  // The peak rate is capped to what the 32-bit field holds.
  PutU32(config, static_cast<std::uint32_t>(std::min<std::uint64_t>(fullest * 8, 0xffffffff)));
  PutU32(config, average);
  if (aac) {
    // Only AAC carries decoder-specific info, here the track's config bytes for this description.
    std::vector<std::uint8_t> specific = Descriptor(0x05, track.aac[description].bytes);
    config.insert(config.end(), specific.begin(), specific.end());
  }
  std::vector<std::uint8_t> es = {0, 0, 0};  // ES_ID 0, no flags
  std::vector<std::uint8_t> decoder = Descriptor(0x04, config);
  std::vector<std::uint8_t> sync_layer = Descriptor(0x06, {0x02});
  es.insert(es.end(), decoder.begin(), decoder.end());
  es.insert(es.end(), sync_layer.begin(), sync_layer.end());
  // The ES descriptor wraps the decoder config (which holds the AAC info) and the SL config.
  std::vector<std::uint8_t> descriptor = Descriptor(0x03, es);
  box.OpenFull("esds", 0, 0);
  box.Bytes(descriptor.data(), descriptor.size());
  box.End();
}

// The visual sample entry's fixed fields come first, then the avcC box holding the stored decoder
// configuration record unchanged.
void WriteVideoEntry(Mp4BoxWriter& box, const AvcConfig& avc) {
  box.Open("avc1");
  box.Zeros(6);
  box.U16(1);  // data_reference_index
  box.Zeros(16);
  box.U16(avc.width);
  box.U16(avc.height);
  box.U32(0x00480000);  // 72 dpi
  box.U32(0x00480000);
  box.U32(0);
  box.U16(1);     // frame_count
  box.Zeros(32);  // compressorname
  box.U16(0x18);  // depth
  // pre_defined, which is written as -1.
  box.U16(0xffff);
  box.Open("avcC");
  box.Bytes(avc.record.data(), avc.record.size());
  box.End();
  box.End();
}

void WriteAudioEntry(Mp4BoxWriter& box, const SampleTable& track, std::size_t description) {
  bool aac = track.audio_codec == AudioCodec::kAac;
  // MP3 keeps one format for the whole track, so the description index only matters for AAC.
  std::uint32_t channels = aac ? track.aac[description].channels : track.mpeg_audio.channels;
  std::uint32_t rate = aac ? track.aac[description].output_rate : track.mpeg_audio.sample_rate;
  box.Open("mp4a");
  box.Zeros(6);
  box.U16(1);  // data_reference_index
  box.Zeros(8);
  box.U16(channels);
  box.U16(16);  // sample size
  box.U32(0);
  // 16.16 fixed point: a rate past 65535 does not fit, and esds has it.
  box.U32(rate < 0x10000 ? rate << 16 : 0);
  WriteEsds(box, track, description);
  box.End();
}

// Entries are written in index order, which is what makes the description + 1 in stsc point at the
// right one.
void WriteSampleDescriptions(Mp4BoxWriter& box, const SampleTable& track) {
  box.OpenFull("stsd", 0, 0);
  std::size_t count = track.DescriptionCount();
  box.U32(static_cast<std::uint32_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    if (track.kind() == TrackKind::kVideo) {
      WriteVideoEntry(box, track.avc[i]);
    } else {
      WriteAudioEntry(box, track, i);
    }
  }
  box.End();
}

// Equal neighbouring durations merge: 1024, 1024, 1024, 512 gives (3, 1024) and (1, 512).
void WriteTimeToSample(Mp4BoxWriter& box, const SampleTable& track) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;  // count, duration
  for (std::size_t i = 0; i < track.samples().size(); ++i) {
    std::uint32_t duration = track.Duration(i);
    if (runs.empty() || runs.back().second != duration) runs.push_back({0, duration});
    ++runs.back().first;
  }
  box.OpenFull("stts", 0, 0);
  box.U32(static_cast<std::uint32_t>(runs.size()));
  for (const auto& [count, duration] : runs) {
    box.U32(count);
    box.U32(duration);
  }
  box.End();
}

void WriteCompositionOffsets(Mp4BoxWriter& box, const SampleTable& track) {
  std::vector<std::pair<std::uint32_t, std::int32_t>> runs;  // count, offset
  bool negative = false;
  bool any = false;
  for (const Sample& sample : track.samples()) {
    std::int32_t offset = sample.composition_offset;
    negative = negative || offset < 0;
    any = any || offset != 0;
    if (runs.empty() || runs.back().second != offset) runs.push_back({0, offset});
    ++runs.back().first;
  }
  // With every offset zero, ctts is left out and decode order equals presentation order.
  if (!any) return;
  // Version 1 reads the offsets as signed.
  box.OpenFull("ctts", negative ? 1 : 0, 0);
  box.U32(static_cast<std::uint32_t>(runs.size()));
  for (const auto& [count, offset] : runs) {
    box.U32(count);
    // The cast keeps a negative offset's two's-complement bits for the signed version 1 reading.
    box.U32(static_cast<std::uint32_t>(offset));
  }
  box.End();
}

void WriteSyncSamples(Mp4BoxWriter& box, const SampleTable& track) {
  std::vector<std::uint32_t> keys;
  const std::vector<Sample>& samples = track.samples();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Sample numbers in stss count from 1.
    if (samples[i].key) keys.push_back(static_cast<std::uint32_t>(i + 1));
  }
  if (keys.size() == samples.size()) return;  // no stss: every sample is one
  box.OpenFull("stss", 0, 0);
  box.U32(static_cast<std::uint32_t>(keys.size()));
  for (std::uint32_t key : keys) box.U32(key);
  box.End();
}

// An stsc entry starts only where a chunk's sample count or description differs from the chunk
// before. Chunks holding 5, 5 and 3 samples under one description give (1, 5) and (3, 3).
void WriteChunkTables(Mp4BoxWriter& box, const std::vector<Mp4Chunk>& chunks, std::uint64_t base,
                      bool co64) {
  struct Entry {
    std::uint32_t first_chunk, samples, description;
  };
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    if (entries.empty() || entries.back().samples != chunks[i].count ||
        entries.back().description != chunks[i].description) {
      entries.push_back(
          {static_cast<std::uint32_t>(i + 1), chunks[i].count, chunks[i].description});
    }
  }
  box.OpenFull("stsc", 0, 0);
  box.U32(static_cast<std::uint32_t>(entries.size()));
  for (const Entry& entry : entries) {
    box.U32(entry.first_chunk);
    box.U32(entry.samples);
    box.U32(entry.description + 1);  // sample_description_index counts from 1
  }
  box.End();
  box.OpenFull(co64 ? "co64" : "stco", 0, 0);
  box.U32(static_cast<std::uint32_t>(chunks.size()));
  for (const Mp4Chunk& chunk : chunks) {
    if (co64) {
      // Chunk offsets in the file are the payload's file offset plus the chunk's offset in the
      // payload.
      box.U64(base + chunk.offset);
    } else {
      box.U32(static_cast<std::uint32_t>(base + chunk.offset));
    }
  }
  box.End();
}

void WriteSampleSizes(Mp4BoxWriter& box, const SampleTable& track) {
  const std::vector<Sample>& samples = track.samples();
  // When all samples share one size, that size is written once with the count, and no per-sample
  // table follows.
  bool same = std::all_of(samples.begin(), samples.end(),
                          [&](const Sample& sample) { return sample.size == samples[0].size; });
  box.OpenFull("stsz", 0, 0);
  box.U32(same ? samples[0].size : 0);
  box.U32(static_cast<std::uint32_t>(samples.size()));
  if (!same) {
    for (const Sample& sample : samples) box.U32(sample.size);
  }
  box.End();
}

}  // namespace

void WriteSampleTableBox(Mp4BoxWriter& box, const SampleTable& track,
                         const std::vector<Mp4Chunk>& chunks, std::uint64_t base, bool co64) {
  // The children are written in a fixed order: stsd, stts, ctts, stss, stsc with stco or co64,
  // then stsz.
  box.Open("stbl");
  WriteSampleDescriptions(box, track);
  WriteTimeToSample(box, track);
  WriteCompositionOffsets(box, track);
  WriteSyncSamples(box, track);
  WriteChunkTables(box, chunks, base, co64);
  WriteSampleSizes(box, track);
  box.End();
}

}  // namespace media
