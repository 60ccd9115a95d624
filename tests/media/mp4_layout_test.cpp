/*
 * Builds an MP4 head straight from sample tables, with no FLV involved, and parses it back to
 * check where the chunk offsets point. Tracks fills a video table and an audio table with
 * interleaved samples at running offsets. Alternating gives the chunk order, one sample of each
 * track in turn. BuildMp4Head turns both into head bytes plus a payload size.
 */
#include <gtest/gtest.h>

#include "media/mp4_movie.h"
#include "tests/support/mp4_file.h"

namespace {

using testing_support::Mp4File;
using testing_support::ParseMp4;

// Tables as a long recording gives them, payloads aside: the head alone
// shows where each chunk must lie.
std::vector<media::SampleTable> Tracks(std::uint32_t video_size, int samples) {
  media::SampleTable video(media::TrackKind::kVideo);
  video.avc.resize(1);
  video.avc[0].record = {1, 0x64, 0, 0x1e, 0xff, 0xe0, 0};
  video.avc[0].width = 640;
  video.avc[0].height = 360;
  media::SampleTable audio(media::TrackKind::kAudio);
  audio.aac.resize(1);
  audio.aac[0].bytes = {0x12, 0x10};
  audio.aac[0].sample_rate = audio.aac[0].output_rate = 44100;
  audio.aac[0].channels = 2;
  // The audio clock is 44100 Hz with 1024-sample frames.
  audio.SetAudioClock(44100, 1024);
  std::uint64_t offset = 0;
  for (int i = 0; i < samples; ++i) {
    // Every tenth video sample is a key frame. Offsets count from 0 at the start of the payload.
    video.Add(offset, video_size, static_cast<std::uint32_t>(i * 40), 0, i % 10 == 0);
    offset += video_size;
    audio.Add(offset, 300, static_cast<std::uint32_t>(i * 40), 0, true);
    offset += 300;
  }
  std::vector<media::SampleTable> tracks;
  tracks.push_back(std::move(video));
  tracks.push_back(std::move(audio));
  return tracks;
}

std::vector<media::SampleRun> Alternating(int samples) {
  std::vector<media::SampleRun> runs;
  for (int i = 0; i < samples; ++i) {
    runs.push_back({0, 1});
    runs.push_back({1, 1});
  }
  return runs;
}

TEST(Mp4Layout, ChunksPast4GBTakeCo64AndTheMdatA64BitSize) {
  // 30 pairs of 200 MiB video samples reach 30 × (209715200 + 300) = 6291465000 bytes, past 4 GB.
  // Offsets then need co64, and the mdat needs a 16-byte header with a 64-bit size. With 1000-byte
  // samples, offsets stay in stco behind an 8-byte header.
  const struct {
    std::uint32_t video_size;
    const char* chunk_box;
    std::uint64_t mdat_header;
  } cases[] = {{1000, "stco", 8}, {200u << 20, "co64", 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chunk_box);
    const int samples = 30;
    media::Mp4Head head = media::BuildMp4Head(Tracks(c.video_size, samples), Alternating(samples));
    Mp4File mp4 = ParseMp4(head.bytes);
    ASSERT_EQ(mp4.tracks.size(), 2u);
    // The head ends where the media payload begins, so the head's size is the offset of the mdat
    // payload.
    EXPECT_EQ(mp4.mdat_payload, head.bytes.size());
    EXPECT_EQ(mp4.mdat_size, head.payload_size + c.mdat_header);
    // Samples lie one after the other in the FLV's order.
    std::uint64_t at = mp4.mdat_payload;
    for (int i = 0; i < samples; ++i) {
      for (const auto& track : mp4.tracks) {
        EXPECT_EQ(track.chunk_offsets, c.chunk_box);
        EXPECT_EQ(track.samples[i].offset, at);
        at += track.samples[i].size;
      }
    }
    // Walking the samples in order must cover the payload exactly, with no gap or overlap.
    EXPECT_EQ(at, mp4.mdat_payload + head.payload_size);
  }
}

}  // namespace
