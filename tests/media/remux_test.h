#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "media/flv_to_mp4.h"
#include "tests/support/flv_file.h"
#include "tests/support/mp4_file.h"
#include "tests/support/temp_folder.h"

// What the remuxer's tests share: the real-codec fixtures, tags made here,
// and a folder to remux in.
namespace testing_support {

inline std::filesystem::path Fixture(const char* name) {
  return std::filesystem::path(QUENLO_SOURCE_DIR) / "tests/fixtures/media" / name;
}

// The x264 video's tags, sequence header first.
inline std::vector<FlvTagData> VideoTags() { return ReadFlvTags(Fixture("h264_bframes.flv")); }

// The AVC sequence header's record, as avcC must hold it.
inline Bytes AvcRecord(const std::vector<FlvTagData>& tags) {
  for (const FlvTagData& tag : tags) {
    if (tag.type == 9 && tag.data[1] == 0) return Bytes(tag.data.begin() + 5, tag.data.end());
  }
  return {};
}

// AAC frames that only need to be told apart: the remuxer never decodes.
inline std::vector<FlvTagData> AacTags(const Bytes& config, std::uint32_t rate, int frames,
                                       std::uint32_t start_ms = 0) {
  std::vector<FlvTagData> tags = {AacSequenceHeader(start_ms, config)};
  for (int i = 0; i < frames; ++i) {
    auto ms = static_cast<std::uint32_t>(start_ms + (i * 1024 * 1000 + rate / 2) / rate);
    tags.push_back(AacPacket(ms, Bytes(20 + i % 7, static_cast<std::uint8_t>(i))));
  }
  return tags;
}

// Both lists in time order, video first at equal times, as FLV writers do.
inline std::vector<FlvTagData> Interleave(std::vector<FlvTagData> a,
                                          const std::vector<FlvTagData>& b) {
  a.insert(a.end(), b.begin(), b.end());
  std::stable_sort(a.begin(), a.end(), [](const FlvTagData& x, const FlvTagData& y) {
    return x.timestamp != y.timestamp ? x.timestamp < y.timestamp : x.type > y.type;
  });
  return a;
}

class RemuxTest : public ::testing::Test {
 protected:
  std::filesystem::path In() const { return folder_.Native("in.flv"); }
  std::filesystem::path Out() const { return folder_.Native("out.mp4"); }

  media::RemuxOutcome Remux(
      const std::vector<FlvTagData>& tags,
      media::SettingsChange settings_change = media::SettingsChange::kEndTheMp4) {
    WriteFile(In(), FlvBytes(tags));
    return media::RemuxFlvToMp4(In().string(), Out().string(), {}, settings_change);
  }

  // The MP4, read; its bytes stay in file_ for the payloads.
  Mp4File Read() {
    file_ = ReadFile(Out());
    return ParseMp4(file_);
  }

  // Nothing but the input is left in the folder: no MP4, no temporary.
  void ExpectNoMp4() {
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Native())) {
      EXPECT_EQ(entry.path(), In()) << "left behind: " << entry.path();
    }
  }

  TempFolder folder_;
  Bytes file_;
};
}  // namespace testing_support
