// What becomes of an FLV that gives no MP4, or only part of one, and of a
// remux that is stopped or cannot write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "media/flv_to_mp4.h"
#include "tests/media/remux_checks.h"
#include "tests/media/remux_test.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Each case is a tag list the remuxer must refuse outright, with the exact reason it gives.
// Nothing may be left beside the input, not even a temporary file.
TEST_F(RemuxTest, RefusesWhatAnMp4CannotHoldAndLeavesNoFile) {
  Bytes record = AvcRecord(VideoTags());
  struct Case {
    std::vector<FlvTagData> tags;
    const char* reason;
  };
  // The first and third cases carry a usable stream of the other kind. A single unsupported codec
  // must still refuse the whole file rather than give a one-track MP4.
  const Case cases[] = {
      {{VideoPacket(0, 0x14, Bytes(30, 1)), AacSequenceHeader(0, {0x12, 0x10})},
       "the video is VP6, which an MP4 cannot hold"},
      {{VideoPacket(0, 0x12, Bytes(30, 1))},
       "the video is Sorenson H.263, which an MP4 cannot hold"},
      {{AvcSequenceHeader(0, record), AvcPacket(0, 0, true, Bytes(9, 1)),
        AudioPacket(0, 0xb6, Bytes(30, 1))},
       "the audio is Speex, which an MP4 cannot hold"},
      {{AudioPacket(0, 0x6e, Bytes(30, 1))}, "the audio is Nellymoser, which an MP4 cannot hold"},
      {{VideoPacket(0, 0x1c, Bytes(30, 1))}, "the video is HEVC, which Quenlo does not remux"},
      {{}, "the FLV holds no video or audio"},
      {{AvcPacket(0, 0, true, Bytes(9, 1))}, "the H.264 video comes without its settings"},
      {{AvcSequenceHeader(0, {1, 2, 3})}, "the H.264 settings in the FLV cannot be read"},
      {{FlvTagData{0x28, 0, Bytes(9, 1)}}, "the FLV is encrypted"},
      {{FlvTagData{0x07, 0, Bytes(9, 1)}}, "the FLV is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    media::RemuxOutcome outcome = Remux(c.tags);
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.reason, c.reason);
    ExpectNoMp4();
  }
}

TEST_F(RemuxTest, RefusesWhatIsNoFlv) {
  // Text, a two-byte prefix and an empty file all give the same reason.
  const std::pair<std::string, const char*> cases[] = {
      {"<html>not a video</html>", "the file is not an FLV"},
      {"FL", "the file is not an FLV"},
      {"", "the file is not an FLV"},
  };
  for (const auto& [text, reason] : cases) {
    WriteText(In(), text);
    media::RemuxOutcome outcome = media::RemuxFlvToMp4(In().string(), Out().string());
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.reason, reason);
    ExpectNoMp4();
  }
  // Giving the input path as the output is refused, and no MP4 is written.
  EXPECT_EQ(media::RemuxFlvToMp4(In().string(), In().string()).reason,
            "the MP4 would replace the FLV");
  ExpectNoMp4();
  // With the input removed, the reason becomes a read failure.
  fs::remove(In());
  EXPECT_EQ(media::RemuxFlvToMp4(In().string(), Out().string()).reason,
            "the FLV could not be read");
  ExpectNoMp4();
}

TEST_F(RemuxTest, DamageAfterPacketsEndsTheMp4There) {
  std::vector<FlvTagData> tags = VideoTags();
  Bytes flv = FlvBytes(tags);
  // The first byte of the 31st tag, its type, is overwritten, so the FLV breaks right after 30
  // tags. at is the byte length of an FLV of those 30 tags.
  std::vector<FlvTagData> kept(tags.begin(), tags.begin() + 30);
  std::size_t at = FlvBytes(kept).size();
  flv[at] = 0x3f;  // no tag type
  WriteFile(In(), flv);
  media::RemuxOutcome outcome = media::RemuxFlvToMp4(In().string(), Out().string());
  ASSERT_TRUE(outcome.written) << outcome.reason;
  EXPECT_TRUE(outcome.cut_short);
  // rfind from position 0 checks only that the reason starts with this text, leaving the rest
  // free.
  EXPECT_EQ(outcome.reason.rfind("the FLV is damaged at 0:00:01", 0), 0u) << outcome.reason;
  ExpectSamePackets(MediaPackets(kept), file_, Read());
}

TEST_F(RemuxTest, AnotherCodecPartWayEndsTheMp4There) {
  std::vector<FlvTagData> tags = VideoTags();
  // The VP6 packet goes before the first tag at or after 1000 ms, and kept is everything before
  // that point.
  auto at = std::find_if(tags.begin(), tags.end(),
                         [](const FlvTagData& tag) { return tag.timestamp >= 1000; });
  std::vector<FlvTagData> kept(tags.begin(), at);
  tags.insert(at, VideoPacket(1000, 0x14, Bytes(30, 1)));  // VP6
  media::RemuxOutcome outcome = Remux(tags);
  ASSERT_TRUE(outcome.written) << outcome.reason;
  EXPECT_TRUE(outcome.cut_short);
  EXPECT_EQ(outcome.reason, "the video changes to VP6 at 0:00:01, where the MP4 ends");
  ExpectSamePackets(MediaPackets(kept), file_, Read());
}

TEST_F(RemuxTest, AFullDiskLeavesNoFile) {
  // A file size limit makes writes fail as a full disk does.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit limit = old_limit;
  // 8192 bytes is below what the fixture's MP4 needs, so a write fails partway.
  limit.rlim_cur = 8192;
  setrlimit(RLIMIT_FSIZE, &limit);
  media::RemuxOutcome outcome =
      media::RemuxFlvToMp4(Fixture("h264_mp3.flv").string(), Out().string());
  // The old limit comes back right after the remux, before any check runs.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  EXPECT_FALSE(outcome.written);
  EXPECT_EQ(outcome.reason, "the MP4 could not be written (is the disk full?)");
  // The test wrote no input here, so the folder must be wholly empty, with the partial output
  // gone.
  EXPECT_TRUE(fs::is_empty(folder_.Native()));
}

TEST_F(RemuxTest, ProgressCanStopItAndAnOldMp4IsReplaced) {
  // An existing out.mp4 must be replaced; the later packet check reads the new file.
  WriteText(Out(), "old");
  std::vector<FlvTagData> tags = Interleave(VideoTags(), AacTags({0x12, 0x10}, 44100, 80));
  // Big packets, so that progress is reported a few times.
  for (FlvTagData& tag : tags) {
    // Only AAC media tags (data[1] == 1) grow to 100000 bytes each.
    if (tag.type == 8 && tag.data[1] == 1) tag.data.resize(100000, 7);
  }
  WriteFile(In(), FlvBytes(tags));
  std::uint64_t last = 0;
  int calls = 0;
  auto count = [&](std::uint64_t done, std::uint64_t total) {
    // done must never go down, and never pass total.
    EXPECT_GE(done, last);
    EXPECT_LE(done, total);
    last = done;
    ++calls;
    return true;
  };
  media::RemuxOutcome outcome = media::RemuxFlvToMp4(In().string(), Out().string(), count);
  ASSERT_TRUE(outcome.written) << outcome.reason;
  EXPECT_GT(calls, 2);
  ExpectSamePackets(MediaPackets(tags), file_, Read());

  // Stopping at the first call and at the last one both leave no output, not even the .part file.
  // seen++ < stop_after returns false once stop_after calls have said yes, so 0 stops at the very
  // first call.
  for (int stop_after : {0, calls - 1}) {
    int seen = 0;
    auto stop = [&](std::uint64_t, std::uint64_t) { return seen++ < stop_after; };
    outcome = media::RemuxFlvToMp4(In().string(), folder_.Native("stopped.mp4").string(), stop);
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.reason, "the remux was stopped");
    EXPECT_FALSE(fs::exists(folder_.Native("stopped.mp4")));
    EXPECT_FALSE(fs::exists(folder_.Native("stopped.mp4.part")));
  }
}

}  // namespace
