/*
 * Table-driven checks of three codec-setting parsers: each case feeds raw bytes to
 * ParseAudioSpecificConfig, ParseMpegAudioHeader or ParseAvcConfig and compares the fields of the
 * result, with an empty optional standing for a refusal. The audio-config cases also expect the
 * parsed result to keep its input bytes. The AVC test feeds every shorter prefix of one good
 * record, so a truncated record must be refused rather than partly read.
 */
#include "media/codec_config.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each case gives the bytes, then the object type, coded rate, output rate and channel count
// expected back. Only the explicit-SBR row has an output rate differing from the coded one: 22050
// becomes 44100.
TEST(AudioSpecificConfig, GivesTheRateAndChannelsItCarries) {
  const struct {
    std::vector<std::uint8_t> bytes;
    std::uint32_t object_type, sample_rate, output_rate, channels;
  } cases[] = {
      {{0x12, 0x10}, 2, 44100, 44100, 2},
      {{0x11, 0x88}, 2, 48000, 48000, 1},
      {{0x17, 0x80, 0x56, 0x22, 0x10}, 2, 44100, 44100, 2},  // rate written out
      {{0x2b, 0x92, 0x08, 0x00}, 2, 22050, 44100, 2},        // explicit SBR
      {{0x12, 0x00}, 2, 44100, 44100, 2},                    // layout in a program config element
      {{0xf8, 0x48, 0x40}, 34, 44100, 44100, 2},             // escaped object type
  };
  for (const auto& c : cases) {
    auto config = media::ParseAudioSpecificConfig(c.bytes.data(), c.bytes.size());
    // A sample_rate of 0 marks a case the parser must refuse; its other fields are then not
    // compared.
    if (c.sample_rate == 0) {
      EXPECT_FALSE(config);
      continue;
    }
    ASSERT_TRUE(config);
    EXPECT_EQ(config->object_type, c.object_type);
    EXPECT_EQ(config->sample_rate, c.sample_rate);
    EXPECT_EQ(config->output_rate, c.output_rate);
    EXPECT_EQ(config->channels, c.channels);
    // The result must hold every input byte, not only the ones it decoded, such as the written-out
    // rate bytes.
    EXPECT_EQ(config->bytes, c.bytes);
  }
  const std::uint8_t reserved_rate[] = {0x16, 0x90};  // index 13
  // The reserved rate index is refused with the full two bytes, and a one-byte input is refused as
  // well.
  EXPECT_FALSE(media::ParseAudioSpecificConfig(reserved_rate, 2));
  EXPECT_FALSE(media::ParseAudioSpecificConfig(reserved_rate, 1));
}

// Each row is a four-byte frame header. In rows with valid false, the remaining fields are zero
// and go unread.
TEST(MpegAudioHeader, GivesRateChannelsAndFrameLength) {
  const struct {
    std::vector<std::uint8_t> bytes;
    bool valid, mpeg1;
    std::uint32_t rate, channels, frame_samples;
  } cases[] = {
      {{0xff, 0xfb, 0x90, 0xc4}, true, true, 44100, 1, 1152},  // MPEG-1 Layer III, mono
      {{0xff, 0xfb, 0x94, 0x00}, true, true, 48000, 2, 1152},
      {{0xff, 0xf3, 0x90, 0x00}, true, false, 22050, 2, 576},  // MPEG-2 Layer III
      {{0xff, 0xe3, 0x90, 0x00}, true, false, 11025, 2, 576},  // MPEG-2.5
      {{0xff, 0xfd, 0x90, 0x00}, true, true, 44100, 2, 1152},  // Layer II
      {{0xff, 0xfb, 0x9c, 0x00}, false, true, 0, 0, 0},        // reserved rate
      {{0xff, 0xeb, 0x90, 0x00}, false, true, 0, 0, 0},        // reserved version
      {{0x00, 0x00, 0x00, 0x00}, false, true, 0, 0, 0},
  };
  for (const auto& c : cases) {
    auto format = media::ParseMpegAudioHeader(c.bytes.data(), c.bytes.size());
    // ASSERT stops the whole test on a wrong validity, so later rows are not checked against a
    // result of the wrong kind.
    ASSERT_EQ(format.has_value(), c.valid);
    if (!format) continue;
    EXPECT_EQ(format->mpeg1, c.mpeg1);
    EXPECT_EQ(format->sample_rate, c.rate);
    EXPECT_EQ(format->channels, c.channels);
    // The rows expect 1152 samples per frame for MPEG-1 and 576 for the MPEG-2 and MPEG-2.5 Layer
    // III rows.
    EXPECT_EQ(format->frame_samples, c.frame_samples);
  }
}

TEST(AvcConfig, RefusesACutOrForeignRecord) {
  // Baseline 320x240: SPS 67 42 c0 0d ..., then one PPS.
  std::vector<std::uint8_t> record = {0x01, 0x42, 0xc0, 0x0d, 0xff, 0xe1, 0x00, 0x0a, 0x67,
                                      0x42, 0xc0, 0x0d, 0x8c, 0x8d, 0x40, 0xa0, 0xfd, 0x00,
                                      0x01, 0x00, 0x04, 0x68, 0xce, 0x3c, 0x80};
  auto config = media::ParseAvcConfig(record.data(), record.size());
  ASSERT_TRUE(config);
  EXPECT_EQ(config->width, 320u);
  EXPECT_EQ(config->height, 240u);
  // Every prefix of 1 to 24 of the 25 record bytes must be refused, so a record cut anywhere, even
  // before its last byte, gives no config. The streamed cut names the failing length.
  for (std::size_t cut = 1; cut < record.size(); ++cut) {
    EXPECT_FALSE(media::ParseAvcConfig(record.data(), cut)) << cut;
  }
  // Changing only this byte of an otherwise good record must turn the result into a refusal.
  record[0] = 2;  // configurationVersion
  EXPECT_FALSE(media::ParseAvcConfig(record.data(), record.size()));
}

}  // namespace
