// The remuxer on Windows: a path in the ANSI code page, and an MP4 that
// replaces the one already there.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "media/flv_to_mp4.h"
#include "tests/support/flv_file.h"
#include "tests/support/mp4_file.h"
#include "tests/support/win32/windows_test.h"

namespace {

using namespace testing_support;

// A file's bytes through the C library's ANSI open, as the remuxer opens it.
Bytes ReadAnsi(const std::string& path) {
  Bytes bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(file);
  }
  return bytes;
}

void WriteAnsi(const std::string& path, const Bytes& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

TEST(RemuxOnWindows, WritesBesideAnAnsiNamedFlvOverAnOldMp4) {
  ASSERT_EQ(GetACP(), 936u) << "the tests expect a Chinese system (LANG=zh_CN.UTF-8 under Wine)";
  WinTempFolder folder;
  const std::string flv = folder.Path("\xCA\xD3\xC6\xB5.flv");  // 视频.flv
  const std::string mp4 = folder.Path("\xCA\xD3\xC6\xB5.mp4");
  const Bytes fixture = ReadFile("h264_mp3.flv");
  ASSERT_FALSE(fixture.empty());
  WriteAnsi(flv, fixture);
  WriteAnsi(mp4, {'o', 'l', 'd'});

  media::RemuxOutcome outcome = media::RemuxFlvToMp4(flv, mp4);
  ASSERT_TRUE(outcome.written) << outcome.reason;
  EXPECT_FALSE(outcome.cut_short);
  EXPECT_EQ(GetFileAttributesA((mp4 + ".part").c_str()), INVALID_FILE_ATTRIBUTES);

  // The samples hold the FLV's packets, stream by stream.
  const Bytes file = ReadAnsi(mp4);
  Mp4File parsed = ParseMp4(file);
  ASSERT_EQ(parsed.tracks.size(), 2u);
  EXPECT_EQ(parsed.mdat_payload + parsed.mdat_size - 8, file.size());
  std::vector<Bytes> expected[2];
  for (const FlvPacket& packet : MediaPackets(ReadFlvTags("h264_mp3.flv"))) {
    expected[packet.video ? 0 : 1].push_back(packet.payload);
  }
  EXPECT_TRUE(SamplePayloads(file, parsed.tracks[0]) == expected[0]);
  EXPECT_TRUE(SamplePayloads(file, parsed.tracks[1]) == expected[1]);
}

}  // namespace
