#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "media/codec_config.h"

namespace media {

// One packet as the MP4 keeps it: where its bytes are in the FLV, and its
// times in the track's timescale. The FLV's data size is 24 bits, so the key
// flag shares a word with the size.
struct Sample {
  std::uint64_t flv_offset = 0;
  std::uint64_t decode_time = 0;
  std::int32_t composition_offset = 0;
  std::uint32_t size : 31 = 0;
  std::uint32_t key : 1 = 0;
};

enum class TrackKind { kVideo, kAudio };
enum class AudioCodec { kAac, kMpegAudio };

// A track's description and its samples, built while the FLV is read.
class SampleTable {
 public:
  explicit SampleTable(TrackKind kind) : kind_(kind) {}

  TrackKind kind() const { return kind_; }
  // Units per second of the track's times: milliseconds for video (FLV
  // times are milliseconds), the sample rate for audio.
  std::uint32_t timescale() const { return timescale_; }
  // For audio: the samples of one frame, the duration every packet has when
  // the FLV's times agree with it.
  std::uint32_t frame_samples() const { return frame_samples_; }
  void SetAudioClock(std::uint32_t sample_rate, std::uint32_t frame_samples) {
    timescale_ = sample_rate;
    frame_samples_ = frame_samples;
  }

  // Adds a packet at the FLV time `flv_ms` with its composition offset in
  // milliseconds. Times that go back are held at the last one, since an MP4
  // decodes in order. True when the packet is the first under its sample
  // description (a chunk must not hold samples of two).
  bool Add(std::uint64_t flv_offset, std::uint32_t size, std::uint32_t flv_ms,
           std::int32_t composition_ms, bool key);

  // The sample description (an index of `avc` or `aac`) of the packets added
  // from now on.
  void UseDescription(std::uint32_t index) { description_ = index; }
  // The description of a sample, as its index in `avc` or `aac`.
  std::uint32_t DescriptionOf(std::size_t sample) const;
  // How many sample descriptions the track has.
  std::size_t DescriptionCount() const;

  const std::vector<Sample>& samples() const { return samples_; }
  bool empty() const { return samples_.empty(); }
  // The FLV time of the first sample, in milliseconds.
  std::uint32_t first_ms() const { return first_ms_; }
  // The sample's duration: the step to the next one's decode time, and for
  // the last one the step before it (a frame, for audio on its own).
  std::uint32_t Duration(std::size_t index) const;
  // The sum of all durations, in the timescale.
  std::uint64_t MediaDuration() const;
  // The earliest presentation time of any sample, in the timescale (the
  // first frame's composition offset when B-frames come first).
  std::int64_t FirstPresentation() const;

  // The sample descriptions, by kind and codec: every AVC sequence header
  // or AAC config the packets use, in the order they first do; MP3 has one.
  std::vector<AvcConfig> avc;
  AudioCodec audio_codec = AudioCodec::kAac;
  std::vector<AacConfig> aac;
  MpegAudioFormat mpeg_audio;

 private:
  TrackKind kind_;
  std::uint32_t timescale_ = 1000;
  std::uint32_t frame_samples_ = 0;
  std::uint32_t first_ms_ = 0;
  std::vector<Sample> samples_;
  std::uint32_t description_ = 0;
  // The first sample under each description that differs from the one
  // before, with that description.
  std::vector<std::pair<std::size_t, std::uint32_t>> description_starts_;
};

}  // namespace media
