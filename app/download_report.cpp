#include "app/download_report.h"

#include <algorithm>
#include <cstdio>

#include "app/mp4_reason.h"
#include "util/ansi.h"

namespace {

constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = kKiB * 1024;
constexpr std::int64_t kGiB = kMiB * 1024;
// The downloader's own words are cut here, so that the reason stays one
// short line; the log keeps them whole.
constexpr size_t kOwnWordsLimit = 160;
// A remaining time past this (some 30,000 years) is shown as this.
constexpr double kMaxRemainingMs = 1e15;
// Between two texts on the status line, as between the progress figures.
constexpr char kLineJoint[] = "  ";

std::string Format(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string FormatSpeed(std::int64_t bytes_per_second) {
  if (bytes_per_second >= kMiB) return Format("%.1f MB/s", double(bytes_per_second) / kMiB);
  return Format("%.0f KB/s", double(bytes_per_second) / kKiB);
}

// From the recent speed when there is one, else from the pace of the
// fragments so far; negative when nothing is known yet (the downloader
// reports no total before it has read the bootstrap).
std::int64_t RemainingMs(const DownloadStatus& s) {
  if (s.fragments_total <= 0) return -1;
  const std::int64_t left = s.fragments_total - s.fragments_done;
  if (left <= 0) return 0;
  if (s.fragments_done == 0) return -1;
  // In floating point: the products of the figures pass 64 bits long before
  // the figures themselves do.
  double ms = -1;
  if (s.speed > 0 && s.bytes > 0)
    ms = double(s.bytes) / double(s.fragments_done) * double(left) / double(s.speed) * 1000;
  else if (s.elapsed_ms > 0)
    ms = double(s.elapsed_ms) / double(s.fragments_done) * double(left);
  if (ms < 0) return -1;
  return ms < kMaxRemainingMs ? std::int64_t(ms) : std::int64_t(kMaxRemainingMs);
}

// The UTF-8 text cut to its first kOwnWordsLimit bytes, never inside a
// character, with an ellipsis when something was cut.
std::string Shortened(const std::string& utf8) {
  if (utf8.size() <= kOwnWordsLimit) return utf8;
  size_t end = kOwnWordsLimit;
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  return utf8.substr(0, end) + "…";
}

std::string Arg(const DownloadStatus& s, size_t index) {
  return index < s.error.size() ? s.error[index] : std::string();
}

// The UTF-8 reason for a reported failure.
std::string ReportedReason(const DownloadStatus& s) {
  const std::string kind = Arg(s, 0);
  const std::string status = Arg(s, 1);
  const bool answered = !status.empty() && status != "0";
  if (kind == "manifest") return answered ? "清单地址返回 HTTP " + status : "无法连接清单地址";
  if (kind == "bootstrap")
    return answered ? "引导信息 (bootstrap) 返回 HTTP " + status : "无法获取引导信息 (bootstrap)";
  if (kind == "denied") return "访问被拒绝 (HTTP " + status + ")，链接可能已过期";
  if (kind == "fragment")
    return "片段 " + Arg(s, 2) + " 多次下载失败" +
           (answered ? " (HTTP " + status + ")" : " (网络错误)");
  if (kind == "drm") return "视频受 DRM 保护，无法下载";
  if (kind == "php-extension")
    return Arg(s, 1) == "curl" ? PhpSetupWords().no_curl : "缺少 PHP 扩展 " + Arg(s, 1);
  if (kind == "php-certificate") return PhpSetupWords().no_certificate;
  if (kind == "not-manifest") return "地址返回的不是 f4m 清单";
  if (kind == "php-64bit") return "需要 64 位 PHP";
  // No translation fits: the downloader's own words.
  if (s.message.empty()) return "下载程序报告失败";
  return Shortened(s.message);
}

}  // namespace

std::string FormatDuration(std::int64_t milliseconds) {
  const std::int64_t seconds = std::max<std::int64_t>(milliseconds, 0) / 1000;
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", (long long)(seconds / 3600),
                  (long long)(seconds / 60 % 60), (long long)(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", (long long)(seconds / 60),
                  (long long)(seconds % 60));
  }
  return text;
}

std::string FormatBytes(std::int64_t bytes) {
  if (bytes >= kGiB) return Format("%.2f GB", double(bytes) / kGiB);
  if (bytes >= kMiB) return Format("%.1f MB", double(bytes) / kMiB);
  return Format("%.0f KB", double(bytes) / kKiB);
}

ProgressView DescribeProgress(const DownloadStatus& s) {
  ProgressView view;
  // While a fragment is tried again the speed falls for a reason: the line
  // names it instead of the speed (and the time left, which means little then).
  const std::string retry =
      s.retrying.empty() ? std::string()
                         : "重试 " + s.retrying + "（第 " + std::to_string(s.retry_try) + " 次）";
  const std::string size =
      FormatBytes(s.bytes) + "  " + (retry.empty() ? FormatSpeed(s.speed) : retry);
  if (s.live) {
    view.percent = -1;
    view.bar_text = FormatDuration(s.media_ms);
    view.figures = util::Ansi("已录制 " + view.bar_text + "  " + std::to_string(s.fragments_done) +
                              " 片段  " + size);
    return view;
  }
  const std::int64_t total = std::max(s.fragments_total, s.fragments_done);
  view.percent = total > 0 ? int(s.fragments_done * 100 / total) : 0;
  view.bar_text = std::to_string(view.percent) + "%";
  const std::int64_t left = RemainingMs(s);
  const std::string time_left =
      retry.empty() ? "  剩余 " + (left < 0 ? std::string("--:--") : FormatDuration(left)) : "";
  view.figures = util::Ansi(std::to_string(s.fragments_done) + "/" + std::to_string(total) +
                            " 片段  " + size + time_left);
  return view;
}

std::string FailureReason(const DownloadStatus* status, std::int64_t video_size) {
  const PhpWords& php = PhpSetupWords();
  if (status == nullptr) return util::Ansi(std::string(php.not_found) + php.note);
  switch (status->state) {
    case DownloadState::kFailed:
      // A failure about PHP points to how to set it up.
      return util::Ansi(ReportedReason(*status) +
                        (Arg(*status, 0).rfind("php-", 0) == 0 ? php.note : ""));
    case DownloadState::kRunning:
      return util::Ansi("下载程序意外退出");
    case DownloadState::kFinished:
    case DownloadState::kStopped:
      break;
  }
  return util::Ansi(video_size < 0 ? "下载程序没有留下视频文件" : "视频不足 5000 字节");
}

std::string CopyFailedReason() {
  return util::Ansi("无法把视频保存到 download 文件夹或用户的下载文件夹");
}

std::string FailureBoxText(const std::string& reason, const std::string& log_path) {
  std::string text = util::Ansi("下载失败!") + "\n" + reason;
  if (!log_path.empty()) text += "\n" + util::Ansi("日志：") + log_path;
  return text;
}

std::string CompletedStatusText(std::int64_t bytes, std::int64_t elapsed_ms,
                                const std::string& video_path) {
  std::string figures = FormatBytes(bytes);
  if (elapsed_ms >= 0) figures += "，用时 " + FormatDuration(elapsed_ms);
  return util::Ansi("下载完成！" + figures + "，视频：") + video_path;
}

std::string SavedVideoStatusText(const std::string& video_path, bool beside_program) {
  return util::Ansi(beside_program ? "下载完成！视频：" : "下载完成！视频已保存到：") + video_path;
}

namespace {

std::string WhereUnsaved(const std::string& outcome, const std::string& path, bool kept) {
  if (kept) return util::Ansi(outcome + "已移到：") + path;
  return util::Ansi(outcome + "仍在：") + path + util::Ansi("（下次开始时将被删除）");
}

}  // namespace

std::string UnsavedVideoStatusText(const std::string& path, bool kept) {
  return WhereUnsaved("下载失败！视频未能保存，", path, kept);
}

std::string UnsavedRecordingStatusText(const std::string& path, bool kept) {
  return WhereUnsaved("下载已终止！录像未能保存，", path, kept);
}

std::string VideoNotShownStatusText(const std::string& video_path) {
  return util::Ansi("没有文件管理器能打开视频，它在：") + video_path;
}

std::string WithVideoNotShown(const std::string& shown, const std::string& video_path) {
  const std::string line = VideoNotShownStatusText(video_path);
  return shown.empty() ? line : shown + kLineJoint + line;
}

std::string FailedStatusText(const std::string& reason) {
  return util::Ansi("下载失败！若后台进程未停止请点击终止") + kLineJoint + reason;
}

std::string RecordingSavedStatusText(const std::string& video_path) {
  return util::Ansi("下载已终止！录像已保存：") + video_path;
}

std::string WithMp4Note(const std::string& video_line, const std::string& note) {
  return video_line + note;
}

std::string Mp4MakingNote(int percent) {
  const std::string done = percent < 0 ? std::string() : " " + std::to_string(percent) + "%";
  return kLineJoint + util::Ansi("正在生成 MP4..." + done);
}

// Named as the second of two files in one folder, after the video's path.
std::string Mp4MadeNote(const std::string& mp4_name) { return util::Ansi(" 及 ") + mp4_name; }

// The remuxer's reasons are English, and told as they are; only their length
// is kept to one short line.
std::string Mp4CutShortNote(const std::string& mp4_name, const std::string& reason) {
  return Mp4MadeNote(mp4_name) +
         util::Ansi("（MP4 只含视频的前一部分：" + Shortened(Mp4ReasonText(reason)) + "）");
}

std::string Mp4FailedNote(const std::string& reason) {
  return kLineJoint + util::Ansi("未能生成 MP4：" + Shortened(Mp4ReasonText(reason)));
}

std::string Mp4StoppedNote() { return kLineJoint + util::Ansi("已停止生成 MP4"); }
