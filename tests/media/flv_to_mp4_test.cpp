/*
 * End-to-end tests of RemuxFlvToMp4. Each test builds or reads FLV tags, remuxes them through the
 * RemuxTest fixture's in.flv and out.mp4, parses the result and compares it packet for packet with
 * ExpectSamePackets. Tags come from the two real fixtures or from helpers such as AacTags,
 * Interleave and WithHeaders, so a test can place a sequence header, a late start or a negative
 * offset exactly where it wants. Read must follow the remux, because it loads the MP4's bytes into
 * file_, which ExpectSamePackets slices for sample payloads.
 */
#include "media/flv_to_mp4.h"

#include <gtest/gtest.h>

#include <tuple>

#include "tests/media/remux_checks.h"
#include "tests/media/remux_test.h"

namespace {

using namespace testing_support;

// The fixture is remuxed by path rather than through Remux. Its tags are read here only to build
// the expected packets and the avcC record.
TEST_F(RemuxTest, RealH264WithBFramesAndMp3GoOverPacketForPacket) {
  std::vector<FlvTagData> tags = ReadFlvTags(Fixture("h264_mp3.flv"));
  media::RemuxOutcome outcome =
      media::RemuxFlvToMp4(Fixture("h264_mp3.flv").string(), Out().string());
  ASSERT_TRUE(outcome.written) << outcome.reason;
  EXPECT_FALSE(outcome.cut_short);
  // A full remux must also give an empty reason, not only be written and not cut short.
  EXPECT_EQ(outcome.reason, "");
  Mp4File mp4 = Read();
  // moov comes before mdat, so the whole index sits in front of the media data.
  EXPECT_EQ(mp4.top_level, (std::vector<std::string>{"ftyp", "moov", "mdat"}));
  ExpectSamePackets(MediaPackets(tags), file_, mp4);

  const Mp4Track* video = TrackOf(mp4, "vide");
  ASSERT_NE(video, nullptr);
  ASSERT_EQ(video->entries.size(), 1u);
  EXPECT_EQ(video->entries[0].type, "avc1");
  // The avcC payload must equal, byte for byte, the record that AvcRecord cuts from the FLV
  // sequence header.
  EXPECT_EQ(video->entries[0].avc_config, AvcRecord(tags));
  // 176x112 in macroblocks, cropped to 100 lines by the SPS.
  EXPECT_EQ(video->width, 176u);
  EXPECT_EQ(video->height, 100u);
  EXPECT_EQ(video->entries[0].width, 176u);
  EXPECT_EQ(video->entries[0].height, 100u);
  // Video keeps the FLV's millisecond clock as its timescale.
  EXPECT_EQ(video->timescale, 1000u);
  // Version 0 ctts is expected here, unlike the negative offsets of the last test, which need
  // version 1.
  EXPECT_EQ(video->ctts_version, 0);
  EXPECT_TRUE(video->has_stss);
  // This small file keeps its chunk offsets in 32-bit stco.
  EXPECT_EQ(video->chunk_offsets, "stco");

  const Mp4Track* audio = TrackOf(mp4, "soun");
  ASSERT_NE(audio, nullptr);
  ASSERT_EQ(audio->entries.size(), 1u);
  EXPECT_EQ(audio->entries[0].type, "mp4a");
  EXPECT_EQ(audio->entries[0].object_type, 0x6bu);  // MPEG-1 audio
  EXPECT_EQ(audio->timescale, 44100u);
  EXPECT_EQ(audio->entries[0].channels, 1u);
  // Each MP3 sample lasts exactly 1152 ticks of the 44100 timescale, however the tag times round.
  for (const Mp4Sample& sample : audio->samples) EXPECT_EQ(sample.duration, 1152u);
}

TEST_F(RemuxTest, AacTakesItsRateAndChannelsFromItsConfigNotFromTheTag) {
  // The tags' own bits (0xAF) say 44 kHz stereo; the config says 48 kHz mono.
  const Bytes config = {0x11, 0x88};
  // AacTags times 90 frames at 48000 Hz and rounds each frame start to whole milliseconds. Frame 1
  // lands at (1024000 + 24000) / 48000 = 21 ms.
  std::vector<FlvTagData> tags = Interleave(VideoTags(), AacTags(config, 48000, 90));
  media::RemuxOutcome outcome = Remux(tags);
  ASSERT_TRUE(outcome.written) << outcome.reason;
  Mp4File mp4 = Read();
  ExpectSamePackets(MediaPackets(tags), file_, mp4);
  const Mp4Track* audio = TrackOf(mp4, "soun");
  ASSERT_NE(audio, nullptr);
  ASSERT_EQ(audio->entries.size(), 1u);
  // This is the object type the AAC cases expect, distinct from the MP3 value 0x6b.
  EXPECT_EQ(audio->entries[0].object_type, 0x40u);
  EXPECT_EQ(audio->entries[0].audio_config, config);
  // The audio timescale is the config's rate, not the FLV's millisecond clock, so each frame can
  // take a whole-tick duration.
  EXPECT_EQ(audio->timescale, 48000u);
  EXPECT_EQ(audio->entries[0].sample_rate, 48000u);
  EXPECT_EQ(audio->entries[0].channels, 1u);
  // Millisecond times round 1024/48 ms; the durations are exact frames.
  for (const Mp4Sample& sample : audio->samples) EXPECT_EQ(sample.duration, 1024u);
}

TEST_F(RemuxTest, VideoOnlyShowsItsFirstPictureAtZero) {
  std::vector<FlvTagData> tags = VideoTags();
  ASSERT_TRUE(Remux(tags).written);
  Mp4File mp4 = Read();
  ExpectSamePackets(MediaPackets(tags), file_, mp4);
  ASSERT_EQ(mp4.tracks.size(), 1u);
  const Mp4Track& video = mp4.tracks[0];
  // B-frames delay the first picture; the edit list skips that delay.
  ASSERT_EQ(video.edits.size(), 1u);
  EXPECT_GT(video.edits[0].media_time, 0);
  // first_shown starts far above any sample time, so the first min takes a real value. ShownMs
  // applies the edit list, so the earliest picture must land exactly at 0 ms.
  double first_shown = 1e9;
  for (const Mp4Sample& sample : video.samples)
    first_shown = std::min(first_shown, ShownMs(video, sample));
  EXPECT_EQ(first_shown, 0);
}

TEST_F(RemuxTest, AudioOnly) {
  struct Case {
    const char* name;
    std::vector<FlvTagData> tags;
    std::uint32_t timescale;
    std::uint32_t object_type;
  };
  std::vector<FlvTagData> mp3;
  for (const FlvTagData& tag : ReadFlvTags(Fixture("h264_mp3.flv"))) {
    // Only the audio tags (type 8) are kept, so the MP3 stream stands alone.
    if (tag.type == 8) mp3.push_back(tag);
  }
  // AAC-LC with its rate written out (index 15, then 44100 in 24 bits), and
  // a stream that starts late, as a live recording does.
  const Bytes explicit_rate = {0x17, 0x80, 0x56, 0x22, 0x10};
  // AacTags' fourth argument starts the AAC stream at 7000 ms. ExpectSamePackets measures times
  // from the first packet, so the late start must not show in the MP4.
  const Case cases[] = {
      {"AAC", AacTags(explicit_rate, 44100, 60, 7000), 44100, 0x40},
      {"MP3", mp3, 44100, 0x6b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    media::RemuxOutcome outcome = Remux(c.tags);
    ASSERT_TRUE(outcome.written) << outcome.reason;
    Mp4File mp4 = Read();
    ExpectSamePackets(MediaPackets(c.tags), file_, mp4);
    ASSERT_EQ(mp4.tracks.size(), 1u);
    EXPECT_EQ(mp4.tracks[0].timescale, c.timescale);
    EXPECT_EQ(mp4.tracks[0].entries.at(0).object_type, c.object_type);
    // Neither audio-only file gets an edit list, so the AAC stream's late start is not kept as an
    // empty edit.
    EXPECT_TRUE(mp4.tracks[0].edits.empty());
  }
}

// The sample description each packet of a kind should name (from 1): the
// sequence headers in the order they first appear, a repeat naming the same.
std::vector<std::uint32_t> ExpectedDescriptions(const std::vector<FlvTagData>& tags, int type) {
  std::vector<Bytes> headers;
  std::uint32_t current = 0;
  std::vector<std::uint32_t> descriptions;
  for (const FlvTagData& tag : tags) {
    if (tag.type != type) continue;
    // data[1] == 0 marks a sequence header. Its settings start after 5 leading bytes for video
    // (type 9) and after 2 for audio.
    if (tag.data[1] == 0) {
      Bytes header(tag.data.begin() + (type == 9 ? 5 : 2), tag.data.end());
      auto known = std::find(headers.begin(), headers.end(), header);
      // The index is found before the push, so a new header gets size() + 1 and a repeat gets its
      // first position. Headers A, B, A give descriptions 1, 2, 1.
      current = static_cast<std::uint32_t>(known - headers.begin()) + 1;
      if (known == headers.end()) headers.push_back(header);
    } else {
      // Only media packets get an entry; a packet before any header would get 0.
      descriptions.push_back(current);
    }
  }
  return descriptions;
}

// The x264 video with AAC, and these tags put in at their times.
std::vector<FlvTagData> WithHeaders(const std::vector<FlvTagData>& headers, std::size_t* before) {
  // Each header is inserted before the first tag at or after its time, so it goes ahead of any
  // media at that same time.
  std::vector<FlvTagData> tags = Interleave(VideoTags(), AacTags({0x12, 0x10}, 44100, 80));
  for (const FlvTagData& header : headers) {
    auto at = std::find_if(tags.begin(), tags.end(), [&](const FlvTagData& tag) {
      return tag.timestamp >= header.timestamp;
    });
    // before counts the tags ahead of the first header. A cut-short MP4 should hold exactly those
    // tags.
    if (before != nullptr && header.timestamp == headers[0].timestamp) {
      *before = static_cast<std::size_t>(at - tags.begin());
    }
    tags.insert(at, header);
  }
  return tags;
}

TEST_F(RemuxTest, ChangedSettingsEndTheMp4ThereAndRepeatedOnesDoNot) {
  Bytes first = AvcRecord(VideoTags());
  Bytes other_level = first;
  other_level[3] ^= 1;  // the level byte of the record
  struct Case {
    FlvTagData header;
    const char* reason;
  };
  // Re-sending the same H.264 or AAC header is no change, so the first two cases expect an empty
  // reason. Only different bytes end the MP4 at the header's time, 1000 ms, shown as 0:00:01.
  const Case cases[] = {
      {AvcSequenceHeader(1000, first), ""},
      {AacSequenceHeader(1000, {0x12, 0x10}), ""},
      {AvcSequenceHeader(1000, other_level),
       "the H.264 settings change at 0:00:01, where the MP4 ends"},
      {AacSequenceHeader(1000, {0x12, 0x08}),
       "the AAC settings change at 0:00:01, where the MP4 ends"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::size_t before = 0;
    std::vector<FlvTagData> tags = WithHeaders({c.header}, &before);
    media::RemuxOutcome outcome = Remux(tags);
    ASSERT_TRUE(outcome.written) << outcome.reason;
    // A non-empty expected reason means the MP4 must be cut short.
    EXPECT_EQ(outcome.cut_short, *c.reason != 0);
    EXPECT_EQ(outcome.reason, c.reason);
    // When cut short, the expected packets are exactly those before the inserted header.
    if (outcome.cut_short) tags.resize(before);
    ExpectSamePackets(MediaPackets(tags), file_, Read());
  }
}

TEST_F(RemuxTest, ChangedSettingsCanGetASampleDescriptionOfTheirOwn) {
  Bytes first = AvcRecord(VideoTags());
  Bytes other_level = first;
  other_level[3] ^= 1;
  struct Case {
    const char* name;
    std::vector<FlvTagData> headers;
    std::size_t video_entries, audio_entries;
  };
  // Going back to the first header reuses description 1 instead of adding a third entry, so two
  // video headers still give two entries.
  const Case cases[] = {
      {"new H.264 header", {AvcSequenceHeader(1000, other_level)}, 2, 1},
      {"new H.264 header, then the first again",
       {AvcSequenceHeader(1000, other_level), AvcSequenceHeader(1500, first)},
       2,
       1},
      {"new AAC header, same rate", {AacSequenceHeader(1000, {0x12, 0x08})}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FlvTagData> tags = WithHeaders(c.headers, nullptr);
    // kNewSampleDescription lets changed settings add a sample entry instead of ending the MP4.
    media::RemuxOutcome outcome = Remux(tags, media::SettingsChange::kNewSampleDescription);
    ASSERT_TRUE(outcome.written) << outcome.reason;
    EXPECT_FALSE(outcome.cut_short);
    EXPECT_EQ(outcome.reason, "");
    Mp4File mp4 = Read();
    ExpectSamePackets(MediaPackets(tags), file_, mp4);
    // One loop checks both tracks, pairing each handler with its FLV tag type and expected entry
    // count.
    for (const auto& [handler, type, entries] :
         {std::tuple{"vide", 9, c.video_entries}, std::tuple{"soun", 8, c.audio_entries}}) {
      const Mp4Track* track = TrackOf(mp4, handler);
      ASSERT_NE(track, nullptr);
      EXPECT_EQ(track->entries.size(), entries);
      std::vector<std::uint32_t> descriptions;
      for (const Mp4Sample& sample : track->samples) descriptions.push_back(sample.description);
      // Each sample must name the description of the last header before it, as
      // ExpectedDescriptions works it out from the tags.
      EXPECT_EQ(descriptions, ExpectedDescriptions(tags, type)) << handler;
    }
    if (c.video_entries == 2) {
      // The second video entry carries the changed record.
      EXPECT_EQ(TrackOf(mp4, "vide")->entries[1].avc_config, other_level);
    }
  }

  // The audio's clock counts samples at the first rate: a new rate ends it.
  std::size_t before = 0;
  // Even in kNewSampleDescription mode, this header ends the run at its time. before again marks
  // the tags the MP4 keeps.
  std::vector<FlvTagData> tags = WithHeaders({AacSequenceHeader(1000, {0x11, 0x90})}, &before);
  media::RemuxOutcome outcome = Remux(tags, media::SettingsChange::kNewSampleDescription);
  ASSERT_TRUE(outcome.written) << outcome.reason;
  EXPECT_TRUE(outcome.cut_short);
  EXPECT_EQ(outcome.reason, "the AAC sample rate changes at 0:00:01, where the MP4 ends");
  tags.resize(before);
  ExpectSamePackets(MediaPackets(tags), file_, Read());
}

TEST_F(RemuxTest, StoppedRecordingLosesOnlyItsCutLastTag) {
  std::vector<FlvTagData> tags = ReadFlvTags(Fixture("h264_mp3.flv"));
  // A live stream's clock starts anywhere; the MP4's starts at zero.
  for (FlvTagData& tag : tags) tag.timestamp += 3600000;
  const Bytes flv = FlvBytes(tags);
  const std::size_t data = tags.back().data.size();
  // Counted back from the file's end, the last tag takes its 11-byte header, its data and a 4-byte
  // PreviousTagSize.
  const std::size_t last_tag = flv.size() - (11 + data + 4);
  const struct {
    const char* where;
    std::size_t cut_at;
    bool keeps_last;
  } cases[] = {
      {"in the last tag's header", last_tag + 5, false},
      {"in the last tag's data", last_tag + 11 + data / 2, false},
      {"in its PreviousTagSize", last_tag + 11 + data + 2, true},
  };
  // Only a cut inside the closing PreviousTagSize keeps the last tag, whose header and data are
  // whole. A cut earlier drops that tag alone. No case counts as cut_short.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    WriteFile(In(), Bytes(flv.begin(), flv.begin() + static_cast<std::ptrdiff_t>(c.cut_at)));
    media::RemuxOutcome outcome = media::RemuxFlvToMp4(In().string(), Out().string());
    ASSERT_TRUE(outcome.written) << outcome.reason;
    EXPECT_FALSE(outcome.cut_short);
    std::vector<FlvTagData> kept = tags;
    if (!c.keeps_last) kept.pop_back();
    ExpectSamePackets(MediaPackets(kept), file_, Read());
  }
}

TEST_F(RemuxTest, NegativeCompositionOffsetsUseSignedCtts) {
  std::vector<FlvTagData> tags = {AvcSequenceHeader(0, AvcRecord(VideoTags()))};
  // Offsets of -40 show a picture before its decode time, which the unsigned version 0 ctts cannot
  // store.
  const std::int32_t offsets[] = {40, 80, -40, 0, 40, -40};
  // Packets come 40 ms apart, with only the first a key frame; Bytes(9, i) gives each packet a
  // distinct payload.
  for (int i = 0; i < 6; ++i) tags.push_back(AvcPacket(i * 40, offsets[i], i == 0, Bytes(9, i)));
  ASSERT_TRUE(Remux(tags).written);
  Mp4File mp4 = Read();
  EXPECT_EQ(mp4.tracks.at(0).ctts_version, 1);
  ExpectSamePackets(MediaPackets(tags), file_, mp4);
}

}  // namespace
