#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/flv_file.h"
#include "tests/support/mp4_file.h"

namespace testing_support {

// Where a sample shows on the movie's clock, in milliseconds: after the
// track's empty edit, from its media edit's start.
inline double ShownMs(const Mp4Track& track, const Mp4Sample& sample) {
  double empty = 0;
  std::int64_t media_time = 0;
  for (const Mp4Edit& edit : track.edits) {
    if (edit.media_time == -1) {
      empty += static_cast<double>(edit.duration);
    } else {
      media_time = edit.media_time;
    }
  }
  auto shown =
      static_cast<std::int64_t>(sample.decode_time) + sample.composition_offset - media_time;
  return empty + static_cast<double>(shown) * 1000.0 / track.timescale;
}

inline const Mp4Track* TrackOf(const Mp4File& mp4, const char* handler) {
  for (const Mp4Track& track : mp4.tracks) {
    if (track.handler == handler) return &track;
  }
  return nullptr;
}

// The MP4 holds the packets, stream by stream: the same count and order,
// bytes, key flags, and times from the first packet to the millisecond (the
// audio clock rounds FLV milliseconds to samples, so less than 1 ms apart).
inline void ExpectSamePackets(const std::vector<FlvPacket>& packets, const Bytes& file,
                              const Mp4File& mp4) {
  std::int64_t origin = INT64_MAX;
  for (const FlvPacket& p : packets) {
    origin = std::min<std::int64_t>(origin, std::int64_t{p.decode_ms} + p.composition_ms);
  }
  for (bool video : {true, false}) {
    std::vector<FlvPacket> expected;
    for (const FlvPacket& p : packets) {
      if (p.video == video) expected.push_back(p);
    }
    const Mp4Track* track = TrackOf(mp4, video ? "vide" : "soun");
    if (expected.empty()) {
      EXPECT_EQ(track, nullptr);
      continue;
    }
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->samples.size(), expected.size()) << (video ? "video" : "audio");
    std::vector<Bytes> payloads = SamplePayloads(file, *track);
    const Mp4Sample& first = track->samples[0];
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const Mp4Sample& sample = track->samples[i];
      SCOPED_TRACE((video ? "video sample " : "audio sample ") + std::to_string(i));
      EXPECT_TRUE(payloads[i] == expected[i].payload);
      EXPECT_EQ(sample.key, expected[i].key);
      double decode_ms =
          static_cast<double>(sample.decode_time - first.decode_time) * 1000.0 / track->timescale;
      EXPECT_NEAR(decode_ms, expected[i].decode_ms - expected[0].decode_ms, 0.999);
      EXPECT_NEAR(ShownMs(*track, sample),
                  std::int64_t{expected[i].decode_ms} + expected[i].composition_ms - origin, 0.999);
    }
    // The track's durations agree with each other and with the movie's.
    std::uint64_t edits = 0;
    for (const Mp4Edit& edit : track->edits) edits += edit.duration;
    if (!track->edits.empty()) {
      EXPECT_EQ(track->duration, edits);
    }
    EXPECT_LE(track->duration, mp4.movie_duration);
    EXPECT_EQ(track->media_duration,
              track->samples.back().decode_time + track->samples.back().duration);
  }
  std::uint64_t longest = 0;
  for (const Mp4Track& track : mp4.tracks) longest = std::max(longest, track.duration);
  EXPECT_EQ(mp4.movie_duration, longest);
}

}  // namespace testing_support
