/*
 * Turns a remuxer reason into status-bar text. Mp4ReasonText first peels off a trailing cut
 * position of the form " at TIME, where the MP4 ends". Phrase then maps what is left: it tries the
 * exact table, then the lead-and-ending patterns, which carry a codec name across unchanged. Any
 * reason that neither of them matches is returned in its English form.
 */
#include "app/mp4_reason.h"

#include <string_view>

namespace {

struct Words {
  std::string_view english;
  std::string_view shown;
};

// Each entry matches only the whole reason, character for character; anything longer or worded
// differently goes on to the patterns.
constexpr Words kExact[] = {
    {"the FLV is encrypted", "FLV 已加密"},
    {"the FLV could not be read", "无法读取 FLV"},
    {"the FLV could not be read to the end", "无法读完 FLV"},
    {"the FLV is damaged", "FLV 已损坏"},
    {"the file is not an FLV", "文件不是 FLV"},
    {"the FLV holds no video or audio", "FLV 中没有视频或音频"},
    {"the H.264 settings in the FLV cannot be read", "无法读取 FLV 中的 H.264 参数"},
    {"the H.264 settings cannot be read", "无法读取 H.264 参数"},
    {"the H.264 settings change", "H.264 参数改变"},
    {"the H.264 settings change too often", "H.264 参数改变次数过多"},
    {"the H.264 video comes without its settings", "H.264 视频缺少参数"},
    {"the AAC settings in the FLV cannot be read", "无法读取 FLV 中的 AAC 参数"},
    {"the AAC settings cannot be read", "无法读取 AAC 参数"},
    {"the AAC settings change", "AAC 参数改变"},
    {"the AAC settings change too often", "AAC 参数改变次数过多"},
    {"the AAC sample rate changes", "AAC 采样率改变"},
    {"the AAC audio comes without its settings", "AAC 音频缺少参数"},
    {"the MP3's sample rate changes", "MP3 采样率改变"},
    {"the MP4 would replace the FLV", "MP4 会覆盖 FLV"},
    {"the MP4 could not be created", "无法创建 MP4"},
    {"the MP4 could not be written (is the disk full?)", "无法写入 MP4（磁盘已满？）"},
    {"the MP4 could not be put in place", "无法把 MP4 放到位"},
    {"the remux was stopped", "已停止生成"},
    {"no thread could be started to make it", "无法启动生成 MP4 的线程"},
    {"the video's path cannot be named to the remuxer", "视频的路径无法交给转换程序"},
};

// "the video is VP6, which an MP4 cannot hold" and the like: a lead-in, the
// codec's name as it is, and an ending.
struct Pattern {
  std::string_view lead;
  std::string_view ending;
  std::string_view shown_lead;
  std::string_view shown_ending;
};

// Tried in order, and the first match wins; the two "changes to" entries have an empty ending, so
// whatever follows their lead is kept as the name.
constexpr Pattern kPatterns[] = {
    {"the video is ", ", which an MP4 cannot hold", "视频为 ", "，MP4 无法容纳"},
    {"the audio is ", ", which an MP4 cannot hold", "音频为 ", "，MP4 无法容纳"},
    {"the video is ", ", which Quenlo does not remux", "视频为 ", "，Quenlo 不转换此格式"},
    {"the audio is ", ", which Quenlo does not remux", "音频为 ", "，Quenlo 不转换此格式"},
    {"the video changes to ", "", "视频改为 ", ""},
    {"the audio changes to ", "", "音频改为 ", ""},
};

// A cut names where the MP4 ends: "WHAT at 0:01:05, where the MP4 ends".
constexpr std::string_view kCutAt = " at ";
constexpr std::string_view kCutEnding = ", where the MP4 ends";

bool EndsWith(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

std::string Phrase(std::string_view english) {
  for (const Words& words : kExact) {
    if (english == words.english) return std::string(words.shown);
  }
  for (const Pattern& p : kPatterns) {
    // The size test keeps the name non-empty: "the video is VP6, which an MP4 cannot hold" leaves
    // "VP6" between lead and ending and becomes "视频为 VP6，MP4 无法容纳".
    if (english.size() > p.lead.size() + p.ending.size() && english.starts_with(p.lead) &&
        EndsWith(english, p.ending)) {
      const std::string_view name =
          english.substr(p.lead.size(), english.size() - p.lead.size() - p.ending.size());
      return std::string(p.shown_lead) + std::string(name) + std::string(p.shown_ending);
    }
  }
  return std::string(english);
}

}  // namespace

std::string Mp4ReasonText(const std::string& reason) {
  const std::string_view text = reason;
  if (EndsWith(text, kCutEnding)) {
    const std::string_view head = text.substr(0, text.size() - kCutEnding.size());
    // The last " at " marks the time, so a phrase that itself contains " at " stays whole; without
    // one, the full reason, ending included, goes to Phrase.
    const size_t at = head.rfind(kCutAt);
    if (at != std::string_view::npos) {
      // For example, "the FLV is damaged at 0:01:05, where the MP4 ends" gives "FLV 已损坏，MP4 止于
      // 0:01:05".
      return Phrase(head.substr(0, at)) + "，MP4 止于 " +
             std::string(head.substr(at + kCutAt.size()));
    }
  }
  return Phrase(text);
}
