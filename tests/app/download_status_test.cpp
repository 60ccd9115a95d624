// The window's side of the downloader's status file: reading it, and the
// texts made from it.
#include "app/download_status.h"

#include <gtest/gtest.h>

#include "app/download_report.h"
#include "app/mp4_reason.h"
#include "util/ansi.h"

namespace {

// As php/hds/status.php writes it.
constexpr std::string_view kFailed =
    "hds-status 1\n"
    "state failed\n"
    "stream vod\n"
    "fragments 6 300\n"
    "bytes 1572864\n"
    "elapsed 4200\n"
    "speed 524288\n"
    "media 6000\n"
    "future field that this reader does not know\n"
    "error fragment 404 Seg1-Frag7\n"
    "message Fragment Seg1-Frag7 is unavailable after 5 tries (HTTP 404): http://h/x\n";

// The unknown "future field" line is skipped without refusing the file, the error line is split
// into its words, and the message line keeps everything after "message " as one string.
TEST(DownloadStatus, ReadsEveryField) {
  const auto status = ParseDownloadStatus(kFailed);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->state, DownloadState::kFailed);
  EXPECT_FALSE(status->live);
  EXPECT_EQ(status->fragments_done, 6);
  EXPECT_EQ(status->fragments_total, 300);
  EXPECT_EQ(status->bytes, 1572864);
  EXPECT_EQ(status->elapsed_ms, 4200);
  EXPECT_EQ(status->speed, 524288);
  EXPECT_EQ(status->media_ms, 6000);
  EXPECT_EQ(status->error, (std::vector<std::string>{"fragment", "404", "Seg1-Frag7"}));
  EXPECT_EQ(status->message,
            "Fragment Seg1-Frag7 is unavailable after 5 tries (HTTP 404): http://h/x");

  // Lines ending in CRLF are read like LF lines, "stream live" sets live, and each "saved" line is
  // appended, keeping file order.
  const auto saved = ParseDownloadStatus(
      "hds-status 1\r\nstate stopped\r\nstream live\r\nsaved a.flv\r\nsaved b.flv\r\n");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->state, DownloadState::kStopped);
  EXPECT_TRUE(saved->live);
  EXPECT_EQ(saved->saved, (std::vector<std::string>{"a.flv", "b.flv"}));

  // A file holding only the header line still parses, and "retry" takes two words: the fragment
  // name and the try number.
  const auto retrying = ParseDownloadStatus("hds-status 1\nretry Seg1-Frag30 2\n");
  ASSERT_TRUE(retrying);
  EXPECT_EQ(retrying->retrying, "Seg1-Frag30");
  EXPECT_EQ(retrying->retry_try, 2);
}

// Each text is refused whole: an empty text, an unknown version, an unknown state or stream, a
// missing or negative number, a number with trailing characters, or a last line without its
// newline.
TEST(DownloadStatus, RefusesWhatIsNotAWholeStatus) {
  for (std::string_view text : {
           "",
           "hds-status 2\nstate running\n",
           "hds-status 1",
           "hds-status 1\nstate running\nfragments 3 1",  // cut off in its last line
           "hds-status 1\nstate paused\n",
           "hds-status 1\nfragments 3\n",
           "hds-status 1\nbytes -5\n",
           "hds-status 1\nbytes 12x\n",
           "hds-status 1\nstream radio\n",
           "hds-status 1\nretry Seg1-Frag30\n",
       }) {
    EXPECT_FALSE(ParseDownloadStatus(text)) << text;
  }
}

// Every fragment here weighs 100 KB, takes 500 ms to fetch and holds 4 s of media, at a steady 200
// KB/s, so one count fixes every other figure.
DownloadStatus Running(std::int64_t done, std::int64_t total) {
  DownloadStatus s;
  s.fragments_done = done;
  s.fragments_total = total;
  s.bytes = done * 100 * 1024;
  s.elapsed_ms = done * 500;
  s.speed = 200 * 1024;
  s.media_ms = done * 4000;
  return s;
}

TEST(DownloadReport, ProgressFigures) {
  const ProgressView early = DescribeProgress(Running(0, 300));
  EXPECT_EQ(early.percent, 0);
  EXPECT_EQ(early.figures, util::Ansi("0/300 片段  0 KB  200 KB/s  剩余 --:--"));
  // Before the downloader knows the total, the time left is unknown too.
  EXPECT_EQ(DescribeProgress(Running(0, 0)).figures,
            util::Ansi("0/0 片段  0 KB  200 KB/s  剩余 --:--"));

  // 126 of 300: 42 %, 12.3 MB; 174 fragments of 100 KB at 200 KB/s take 87 s.
  const ProgressView mid = DescribeProgress(Running(126, 300));
  // 126 × 100 / 300 = 42 exactly. The 299-of-300 case below shows 99 rather than 100, so the
  // percent is truncated, not rounded.
  EXPECT_EQ(mid.percent, 42);
  EXPECT_EQ(mid.bar_text, "42%");
  // 126 × 102400 = 12,902,400 bytes, which is 12.30 MiB and shows as 12.3 MB. 174 fragments ×
  // 102400 bytes / 204800 B/s = 87 s = 1:27.
  EXPECT_EQ(mid.figures, util::Ansi("126/300 片段  12.3 MB  200 KB/s  剩余 1:27"));

  // Figures whose products pass 64 bits: 4e9 bytes a fragment, 2e6 left, at
  // 1e12 bytes/s take 8000 s; the pace of 3e15 ms a fragment is shown capped.
  DownloadStatus huge = Running(1000000, 3000000);
  // 4e15 bytes over 1e6 fragments is 4e9 bytes each. 4e15 / 2^30 = 3725290.30 GB, and 1e12 / 2^20
  // = 953674.3 MB/s. 2e6 left × 4e9 / 1e12 = 8000 s = 2:13:20.
  huge.bytes = 4000000000000000;
  huge.speed = 1000000000000;
  EXPECT_EQ(DescribeProgress(huge).figures,
            util::Ansi("1000000/3000000 片段  3725290.30 GB  953674.3 MB/s  剩余 2:13:20"));
  // With a speed of 0, the time left still comes from elapsed time per fragment: 3e18 ms / 1e6
  // done, times 2e6 left, is far more than the 1,000,000,000,000 s that 277777777:46:40 shows.
  huge.speed = 0;
  huge.elapsed_ms = 3000000000000000000;
  EXPECT_EQ(DescribeProgress(huge).figures,
            util::Ansi("1000000/3000000 片段  3725290.30 GB  0 KB/s  剩余 277777777:46:40"));

  // 100 % only when every fragment is in.
  EXPECT_EQ(DescribeProgress(Running(299, 300)).percent, 99);
  EXPECT_EQ(DescribeProgress(Running(300, 300)).percent, 100);

  // 21 fragments × 4000 ms = 84 s of media, shown as 1:24. A live recording has no percent (-1)
  // and no total or time left, and its bar shows the recorded time.
  DownloadStatus live = Running(21, 21);
  live.live = true;
  const ProgressView recording = DescribeProgress(live);
  EXPECT_EQ(recording.percent, -1);
  EXPECT_EQ(recording.bar_text, "1:24");
  EXPECT_EQ(recording.figures, util::Ansi("已录制 1:24  21 片段  2.1 MB  200 KB/s"));

  // A fragment tried again is named in place of the speed (and the time left).
  DownloadStatus retry = Running(126, 300);
  // A set retrying name takes the place of the speed and the time left, and the try number goes in
  // the brackets.
  retry.retrying = "Seg1-Frag127";
  retry.retry_try = 2;
  EXPECT_EQ(DescribeProgress(retry).figures,
            util::Ansi("126/300 片段  12.3 MB  重试 Seg1-Frag127（第 2 次）"));
  live.retrying = "Seg1-Frag22";
  live.retry_try = 3;
  EXPECT_EQ(DescribeProgress(live).figures,
            util::Ansi("已录制 1:24  21 片段  2.1 MB  重试 Seg1-Frag22（第 3 次）"));
}

// The first error word picks the reason. An HTTP code of "0" means no connection was made, "other"
// shows the message itself, and an unknown word falls back to a generic text.
TEST(DownloadReport, FailureReasons) {
  const struct {
    std::vector<std::string> error;
    std::string message;
    const char* reason;
  } cases[] = {
      {{"manifest", "404"}, "", "清单地址返回 HTTP 404"},
      {{"manifest", "0"}, "", "无法连接清单地址"},
      {{"denied", "403", "manifest"}, "", "访问被拒绝 (HTTP 403)，链接可能已过期"},
      {{"fragment", "404", "Seg1-Frag7"}, "", "片段 Seg1-Frag7 多次下载失败 (HTTP 404)"},
      {{"fragment", "0", "Seg2-Frag9"}, "", "片段 Seg2-Frag9 多次下载失败 (网络错误)"},
      {{"drm"}, "", "视频受 DRM 保护，无法下载"},
      {{"php-extension", "curl"}, "", "未找到 PHP 或 php-curl"},
      {{"php-extension", "SimpleXML"}, "", "缺少 PHP 扩展 SimpleXML"},
      {{"php-64bit"}, "This PHP is a 32-bit build", "需要 64 位 PHP"},
      {{"php-certificate"}, "", "无法验证网站的 https 证书 (ca-certificates)"},
      {{"not-manifest"}, "", "地址返回的不是 f4m 清单"},
      {{"other"}, "Cannot create the folder /x", "Cannot create the folder /x"},
      {{"something-new", "1"}, "", "下载程序报告失败"},
  };
  for (const auto& c : cases) {
    DownloadStatus s;
    s.state = DownloadState::kFailed;
    s.error = c.error;
    s.message = c.message;
    EXPECT_EQ(FailureReason(&s, -1), util::Ansi(c.reason)) << c.reason;
  }

  // Long words are cut to one short line, never inside a character.
  DownloadStatus wordy;
  wordy.state = DownloadState::kFailed;
  wordy.error = {"other"};
  // 158 'x' and two Chinese characters come out as the 158 'x' plus an ellipsis: both characters
  // are dropped, not split.
  wordy.message = std::string(158, 'x') + "视频";
  EXPECT_EQ(FailureReason(&wordy, -1), util::Ansi(std::string(158, 'x') + "…"));

  // No status at all means the interpreter never wrote one. A default status that is neither
  // failed nor finished reads as an unexpected exit.
  EXPECT_EQ(FailureReason(nullptr, -1), util::Ansi("未找到 PHP 或 php-curl"));
  DownloadStatus s;
  EXPECT_EQ(FailureReason(&s, -1), util::Ansi("下载程序意外退出"));
  s.state = DownloadState::kFinished;
  // For a finished download, 4999 gives the too-small text, while -1 gives the text for no video
  // file.
  EXPECT_EQ(FailureReason(&s, 4999), util::Ansi("视频不足 5000 字节"));
  EXPECT_EQ(FailureReason(&s, -1), util::Ansi("下载程序没有留下视频文件"));
}

TEST(DownloadReport, FinishedTexts) {
  // 12,900,000 bytes shows as 12.3 MB, and 62,500 ms as 1:02, dropping the half second. An elapsed
  // of -1 leaves out the time part, and 6000 bytes (5.86 KB) shows as 6 KB.
  EXPECT_EQ(CompletedStatusText(12'900'000, 62'500, "/d/video.flv"),
            util::Ansi("下载完成！12.3 MB，用时 1:02，视频：/d/video.flv"));
  EXPECT_EQ(CompletedStatusText(6000, -1, "/d/video.flv"),
            util::Ansi("下载完成！6 KB，视频：/d/video.flv"));
  EXPECT_EQ(FailureBoxText(util::Ansi("清单地址返回 HTTP 404"), "/d/log.txt"),
            util::Ansi("下载失败!\n清单地址返回 HTTP 404\n日志：/d/log.txt"));
  // 3,723,000 ms = 3723 s = 1 h 2 min 3 s, and 3 << 30 bytes is exactly 3 GiB, shown with two
  // decimals.
  EXPECT_EQ(FormatDuration(3'723'000), "1:02:03");
  EXPECT_EQ(FormatBytes(3LL << 30), "3.00 GB");
}

// An MP4 that holds only the first part of a video is out of the window
// tests' reach; a remuxer's long reason stays one short line.
TEST(DownloadReport, Mp4Notes) {
  const std::string line = util::Ansi("下载完成！视频：/d/video (2).flv");
  // The reason's English is replaced by the status bar's words, and the MP4's name and note follow
  // the line after " 及 ".
  EXPECT_EQ(WithMp4Note(line, Mp4CutShortNote("video (2).mp4",
                                              "the H.264 settings change at 0:01:05, where the "
                                              "MP4 ends")),
            line + util::Ansi(" 及 video (2).mp4（MP4 只含视频的前一部分：H.264 参数改变，MP4 "
                              "止于 0:01:05）"));
  // A 300-character reason keeps its first 160 characters and gains an ellipsis. A percent of -1
  // leaves out the number from the making note.
  EXPECT_EQ(WithMp4Note(line, Mp4FailedNote(std::string(300, 'r'))),
            line + util::Ansi("  未能生成 MP4：" + std::string(160, 'r') + "…"));
  EXPECT_EQ(Mp4MakingNote(-1), util::Ansi("  正在生成 MP4..."));
  EXPECT_EQ(WithMp4Note(line, Mp4FailedNote("the video is VP6, which an MP4 cannot hold")),
            line + util::Ansi("  未能生成 MP4：视频为 VP6，MP4 无法容纳"));
  EXPECT_EQ(Mp4MakingNote(42), util::Ansi("  正在生成 MP4... 42%"));
}

// The remuxer's reasons in the status bar's words; one it does not know
// stays whole.
TEST(DownloadReport, Mp4ReasonsInTheStatusBarsWords) {
  const struct {
    const char* english;
    const char* shown;
  } cases[] = {
      {"the FLV is damaged", "FLV 已损坏"},
      {"the MP4 could not be written (is the disk full?)", "无法写入 MP4（磁盘已满？）"},
      {"the audio is Speex, which an MP4 cannot hold", "音频为 Speex，MP4 无法容纳"},
      {"the video is hvc1 in an extended FLV, which Quenlo does not remux",
       "视频为 hvc1 in an extended FLV，Quenlo 不转换此格式"},
      {"the audio changes to MP3 at 1:00:00, where the MP4 ends", "音频改为 MP3，MP4 止于 1:00:00"},
      {"the FLV is damaged at 0:00:07, where the MP4 ends", "FLV 已损坏，MP4 止于 0:00:07"},
      {"something new at 0:00:07, where the MP4 ends", "something new，MP4 止于 0:00:07"},
      {"something new", "something new"},
      {"the video is , which an MP4 cannot hold", "the video is , which an MP4 cannot hold"},
  };
  // Known phrases are translated, and an "at T, where the MP4 ends" tail becomes "MP4 止于 T" after
  // the head. An unknown head, or an empty codec name, stays as written.
  for (const auto& c : cases) EXPECT_EQ(Mp4ReasonText(c.english), c.shown) << c.english;
}

}  // namespace
