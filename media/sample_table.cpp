/*
 * Collects a track's packets in decode order while the FLV is read. Add converts each FLV
 * millisecond time to the track's timescale, snaps audio onto whole frames, keeps decode times
 * from going back, and records where the sample description changes. The queries derive durations
 * from the gaps between successive decode times, and find a sample's description by searching the
 * recorded change points.
 */
#include "media/sample_table.h"

#include <algorithm>
#include <iterator>

namespace media {

bool SampleTable::Add(std::uint64_t flv_offset, std::uint32_t size, std::uint32_t flv_ms,
                      std::int32_t composition_ms, bool key) {
  // The first packet sets the zero point, and a later packet stamped earlier is clamped to 0.
  if (samples_.empty()) first_ms_ = flv_ms;
  std::int64_t since_first = static_cast<std::int64_t>(flv_ms) - first_ms_;
  std::uint64_t time = since_first > 0 ? static_cast<std::uint64_t>(since_first) : 0;
  if (kind_ == TrackKind::kAudio) {
    // The FLV rounds each frame's time to a millisecond; a frame that lands
    // within a millisecond of where the previous one ends is taken to follow
    // it exactly, so that every duration is a whole frame. A real gap (a
    // dropped packet) keeps its place.
    time = (time * timescale_ + 500) / 1000;
    if (!samples_.empty()) {
      std::uint64_t expected = samples_.back().decode_time + frame_samples_;
      std::uint64_t apart = time > expected ? time - expected : expected - time;
      if (apart * 1000 < timescale_) time = expected;
    }
  }
  if (!samples_.empty()) time = std::max(time, samples_.back().decode_time);
  Sample sample;
  sample.flv_offset = flv_offset;
  sample.decode_time = time;
  // Milliseconds go to the timescale here, and audio never has a composition offset.
  sample.composition_offset =
      kind_ == TrackKind::kVideo
          ? static_cast<std::int32_t>(static_cast<std::int64_t>(composition_ms) * timescale_ / 1000)
          : 0;
  sample.size = size;
  sample.key = key;
  // A change point is recorded only when the description differs from the last recorded one.
  bool starts = description_starts_.empty() || description_starts_.back().second != description_;
  if (starts) description_starts_.push_back({samples_.size(), description_});
  samples_.push_back(sample);
  return starts;
}

std::uint32_t SampleTable::DescriptionOf(std::size_t sample) const {
  // The lookup finds the first change point after the sample, and the one before it is in force.
  // With change points (0, 0) and (50, 1), sample 49 gets description 0 and sample 50 gets 1.
  auto after =
      std::upper_bound(description_starts_.begin(), description_starts_.end(), sample,
                       [](std::size_t index, const std::pair<std::size_t, std::uint32_t>& start) {
                         return index < start.first;
                       });
  return after == description_starts_.begin() ? 0 : std::prev(after)->second;
}

std::size_t SampleTable::DescriptionCount() const {
  if (kind_ == TrackKind::kVideo) return avc.size();
  return audio_codec == AudioCodec::kAac ? aac.size() : 1;
}

std::uint32_t SampleTable::Duration(std::size_t index) const {
  if (index + 1 < samples_.size()) {
    return static_cast<std::uint32_t>(samples_[index + 1].decode_time -
                                      samples_[index].decode_time);
  }
  // The last sample repeats the previous duration. A lone sample gets one frame for audio and 1
  // for video.
  if (index > 0) return Duration(index - 1);
  return kind_ == TrackKind::kAudio ? frame_samples_ : 1;
}

std::uint64_t SampleTable::MediaDuration() const {
  if (samples_.empty()) return 0;
  return samples_.back().decode_time + Duration(samples_.size() - 1);
}

std::int64_t SampleTable::FirstPresentation() const {
  std::int64_t first = 0;
  bool any = false;
  for (const Sample& sample : samples_) {
    // A sample's presentation time is its decode time plus its offset, which may be negative.
    std::int64_t at = static_cast<std::int64_t>(sample.decode_time) + sample.composition_offset;
    if (!any || at < first) first = at;
    any = true;
  }
  return first;
}

}  // namespace media
