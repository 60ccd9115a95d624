/*
 * Makes the first pass over an FLV: ScanFlv pulls each tag header from the FlvReader and hands it
 * to a Scanner, which peeks at the codec bytes, turns sequence headers into sample descriptions
 * and records every sample's offset and size in a video or an audio SampleTable. Alongside, it
 * groups consecutive samples of one track into runs, the chunks of the MP4. A Step of kStop ends
 * the loop and comes in two kinds: Refuse keeps a reason that leaves no MP4 at all, while Cut
 * keeps the samples gathered so far and notes where the MP4 ends. Finish turns either outcome into
 * the FlvScan.
 */
#include "media/flv_scan.h"

#include <algorithm>
#include <cstdio>

#include "media/byte_order.h"
#include "media/codec_config.h"

namespace media {
namespace {

// A chunk ends after this many bytes even when one track has the FLV to
// itself, so that a player never has to read far for one sample.
constexpr std::uint32_t kRunBytes = 1 << 20;
// Progress is reported about once per MiB of tag headers passed.
constexpr std::uint64_t kProgressStep = 1 << 20;
// Sample descriptions a track may have: a stream that switches settings
// more often than this is not one a player should be handed.
constexpr std::size_t kMaxDescriptions = 64;

// kStop is only returned after Refuse or Cut has set refusal_ or cut_, which is how Finish tells
// the two stops apart.
enum class Step { kGoOn, kStop };

class Scanner {
 public:
  Scanner(FlvReader& reader, SettingsChange settings_change)
      : reader_(reader), settings_change_(settings_change) {}

  Step Tag(const FlvTag& tag);
  Step Damaged();
  FlvScan Finish();
  // Finish returns no tracks whenever refusal_ is set, so nothing gathered before a refusal
  // reaches the MP4.
  Step Refuse(std::string reason) {
    refusal_ = std::move(reason);
    return Step::kStop;
  }

 private:
  Step Video(const FlvTag& tag);
  Step VideoConfig(const FlvTag& tag);
  Step Aac(const FlvTag& tag, std::uint8_t packet_type);
  Step AacConfigured(AacConfig config, std::uint32_t flv_ms);
  Step MpegAudio(const FlvTag& tag);
  // `held`: whether an MP4 could hold the codec at all (HEVC, AV1), though
  // this remuxer does not.
  Step Unsupported(SampleTable& table, const std::string& codec, bool held = false);
  // Unlike Refuse, the samples already added stay, and Finish hands them over with cut_short set.
  Step Cut(const std::string& what, std::uint32_t flv_ms);
  void Add(SampleTable& table, std::uint64_t offset, std::uint32_t size, std::uint32_t flv_ms,
           std::int32_t composition_ms, bool key);
  const char* KindName(const SampleTable& table) const {
    return table.kind() == TrackKind::kVideo ? "video" : "audio";
  }

  FlvReader& reader_;
  SettingsChange settings_change_;
  SampleTable video_{TrackKind::kVideo};
  SampleTable audio_{TrackKind::kAudio};
  bool video_without_config_ = false;
  bool audio_without_config_ = false;
  // Finish renumbers audio to 0 when there is no video track.
  std::vector<SampleRun> runs_;  // track 0 is video_, 1 audio_ until Finish
  // Bytes in the last run, so that a run never grows past kRunBytes.
  std::uint32_t run_bytes_ = 0;
  bool any_sample_ = false;
  // The FLV timestamp of the first sample added; Cut measures its clock text from here.
  std::uint32_t first_ms_ = 0;
  // The largest timestamp of any non-empty audio or video tag, even one that adds no sample;
  // causes without a tag time of their own are placed here.
  std::uint32_t last_ms_ = 0;
  std::string refusal_;
  std::string cut_;
};

// h:mm:ss of the FLV's time from its first packet, for the reasons.
std::string ClockText(std::uint32_t ms) {
  std::uint32_t seconds = ms / 1000;
  char text[32];
  // 3725000 ms gives 3725 s and "1:02:05"; hours are not wrapped.
  std::snprintf(text, sizeof text, "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

Step Scanner::Tag(const FlvTag& tag) {
  if (tag.encrypted) return Refuse("the FLV is encrypted");
  // Empty tags and script data carry no samples and do not advance last_ms_.
  if (tag.data_size == 0 || tag.type == 18) return Step::kGoOn;
  last_ms_ = std::max(last_ms_, tag.timestamp);
  if (tag.type == 9) return Video(tag);
  // Only the sound byte and, for AAC, the packet type are needed here.
  const std::uint8_t* head =
      reader_.Peek(tag.data_offset, std::min<std::uint32_t>(tag.data_size, 2));
  if (head == nullptr) return Refuse("the FLV could not be read");
  int format = head[0] >> 4;
  // A one-byte AAC tag has no packet type and is skipped.
  if (format == 10) return tag.data_size < 2 ? Step::kGoOn : Aac(tag, head[1]);
  if (format == 2 || format == 14) return MpegAudio(tag);
  return Unsupported(audio_, FlvAudioCodecName(format));
}

Step Scanner::Video(const FlvTag& tag) {
  const std::uint8_t* head =
      reader_.Peek(tag.data_offset, std::min<std::uint32_t>(tag.data_size, 5));
  if (head == nullptr) return Refuse("the FLV could not be read");
  // The high bit marks the extended video header; the four-character code is in bytes 1 to 4, so a
  // shorter tag is named "unknown".
  if (head[0] & 0x80) {
    // The extended header names the codec by a four-character code.
    std::string code = tag.data_size >= 5 ? std::string(head + 1, head + 5) : "unknown";
    return Unsupported(video_, code + " in an extended FLV", true);
  }
  int frame_type = head[0] >> 4;
  int codec = head[0] & 0x0f;
  if (frame_type == 5) return Step::kGoOn;  // a command frame, no picture
  if (codec != 7) return Unsupported(video_, FlvVideoCodecName(codec), codec == 12);
  // Five bytes are needed first: the codec byte, the packet type and the 24-bit composition time.
  if (tag.data_size < 5) return Step::kGoOn;
  if (head[1] == 0) return VideoConfig(tag);
  if (head[1] != 1) return Step::kGoOn;  // the end of the sequence
  // NAL packets before any sequence header are dropped; the flag lets Finish refuse if the video
  // never gets settings.
  if (video_.avc.empty()) {
    video_without_config_ = true;
    return Step::kGoOn;
  }
  // The sample is the payload after the five header bytes, its composition offset signed; frame
  // type 1 marks a key frame.
  if (tag.data_size > 5) {
    Add(video_, tag.data_offset + 5, tag.data_size - 5, tag.timestamp, ReadS24(head + 2),
        frame_type == 1);
  }
  return Step::kGoOn;
}

Step Scanner::VideoConfig(const FlvTag& tag) {
  // Video only calls this with at least five bytes, so data_size - 5 cannot wrap; Peek grows its
  // buffer for the whole header.
  const std::uint8_t* data = reader_.Peek(tag.data_offset, tag.data_size);
  std::optional<AvcConfig> config;
  if (data != nullptr) config = ParseAvcConfig(data + 5, tag.data_size - 5);
  if (!config) {
    if (video_.empty()) return Refuse("the H.264 settings in the FLV cannot be read");
    return Cut("the H.264 settings cannot be read", tag.timestamp);
  }
  // A header that repeats one already described is no change.
  for (std::size_t i = 0; i < video_.avc.size(); ++i) {
    if (video_.avc[i].record == config->record) {
      video_.UseDescription(static_cast<std::uint32_t>(i));
      return Step::kGoOn;
    }
  }
  // With no sample yet, earlier headers are dropped, so the new one becomes description 0.
  if (video_.empty()) {
    // Headers that no packet used describe nothing.
    video_.avc.clear();
  } else if (settings_change_ == SettingsChange::kEndTheMp4) {
    return Cut("the H.264 settings change", tag.timestamp);
  } else if (video_.avc.size() >= kMaxDescriptions) {
    return Cut("the H.264 settings change too often", tag.timestamp);
  }
  video_.avc.push_back(std::move(*config));
  video_.UseDescription(static_cast<std::uint32_t>(video_.avc.size() - 1));
  return Step::kGoOn;
}

Step Scanner::Aac(const FlvTag& tag, std::uint8_t packet_type) {
  // audio_ holds samples of another codec, so AAC would need a second kind of description.
  if (!audio_.empty() && audio_.audio_codec != AudioCodec::kAac) {
    return Cut("the audio changes to AAC", tag.timestamp);
  }
  if (packet_type == 0) {
    const std::uint8_t* data = reader_.Peek(tag.data_offset, tag.data_size);
    std::optional<AacConfig> config;
    // Aac is only reached with at least two bytes; the config starts after the sound byte and
    // packet type.
    if (data != nullptr) config = ParseAudioSpecificConfig(data + 2, tag.data_size - 2);
    if (!config) {
      if (audio_.empty()) return Refuse("the AAC settings in the FLV cannot be read");
      return Cut("the AAC settings cannot be read", tag.timestamp);
    }
    return AacConfigured(std::move(*config), tag.timestamp);
  }
  if (packet_type != 1) return Step::kGoOn;
  // Raw AAC frames before a config has been taken are dropped, as for video.
  if (audio_.audio_codec != AudioCodec::kAac || audio_.aac.empty()) {
    audio_without_config_ = true;
    return Step::kGoOn;
  }
  // Each AAC frame is a key sample with no composition offset.
  if (tag.data_size > 2)
    Add(audio_, tag.data_offset + 2, tag.data_size - 2, tag.timestamp, 0, true);
  return Step::kGoOn;
}

Step Scanner::AacConfigured(AacConfig config, std::uint32_t flv_ms) {
  if (audio_.audio_codec == AudioCodec::kAac) {
    for (std::size_t i = 0; i < audio_.aac.size(); ++i) {
      if (audio_.aac[i].bytes == config.bytes) {
        audio_.UseDescription(static_cast<std::uint32_t>(i));
        return Step::kGoOn;
      }
    }
  }
  // The first config fixes the track's clock: a 44100 Hz core rate gives timescale 44100 and 1024
  // ticks a frame.
  if (audio_.empty()) {
    audio_.aac.clear();
    audio_.audio_codec = AudioCodec::kAac;
    audio_.SetAudioClock(config.sample_rate, 1024);
  } else if (settings_change_ == SettingsChange::kEndTheMp4) {
    return Cut("the AAC settings change", flv_ms);
  } else if (config.sample_rate != audio_.timescale()) {
    // The track's clock counts the first rate's samples.
    return Cut("the AAC sample rate changes", flv_ms);
  } else if (audio_.aac.size() >= kMaxDescriptions) {
    return Cut("the AAC settings change too often", flv_ms);
  }
  audio_.aac.push_back(std::move(config));
  audio_.UseDescription(static_cast<std::uint32_t>(audio_.aac.size() - 1));
  return Step::kGoOn;
}

Step Scanner::MpegAudio(const FlvTag& tag) {
  if (!audio_.empty() && audio_.audio_codec != AudioCodec::kMpegAudio) {
    return Cut("the audio changes to MP3", tag.timestamp);
  }
  if (tag.data_size < 2) return Step::kGoOn;
  // The sound byte plus the four bytes of an MPEG audio frame header.
  std::size_t peek = std::min<std::uint32_t>(tag.data_size, 5);
  const std::uint8_t* data = reader_.Peek(tag.data_offset, peek);
  if (data == nullptr) return Refuse("the FLV could not be read");
  std::optional<MpegAudioFormat> format = ParseMpegAudioHeader(data + 1, peek - 1);
  // Frames before the first parseable header are dropped without a flag.
  if (audio_.empty()) {
    // Until a frame header shows the rate, nothing can describe the track.
    if (!format) return Step::kGoOn;
    audio_.audio_codec = AudioCodec::kMpegAudio;
    audio_.mpeg_audio = *format;
    audio_.SetAudioClock(format->sample_rate, format->frame_samples);
  } else if (format && (format->sample_rate != audio_.mpeg_audio.sample_rate ||
                        format->frame_samples != audio_.mpeg_audio.frame_samples)) {
    return Cut("the MP3's sample rate changes", tag.timestamp);
  }
  Add(audio_, tag.data_offset + 1, tag.data_size - 1, tag.timestamp, 0, true);
  return Step::kGoOn;
}

Step Scanner::Unsupported(SampleTable& table, const std::string& codec, bool held) {
  // A new codec after samples ends the MP4 at the latest tag time seen.
  if (!table.empty())
    return Cut(std::string("the ") + KindName(table) + " changes to " + codec, last_ms_);
  return Refuse(std::string("the ") + KindName(table) + " is " + codec +
                (held ? ", which Quenlo does not remux" : ", which an MP4 cannot hold"));
}

Step Scanner::Cut(const std::string& what, std::uint32_t flv_ms) {
  // A first sample at 5000 ms and a cut at 65000 ms give 60000, "0:01:00"; with no sample, or an
  // earlier time, it is 0.
  std::uint32_t since_first = any_sample_ && flv_ms > first_ms_ ? flv_ms - first_ms_ : 0;
  cut_ = what + " at " + ClockText(since_first) + ", where the MP4 ends";
  return Step::kStop;
}

Step Scanner::Damaged() {
  // A damaged header before any sample leaves nothing worth writing.
  if (!any_sample_) return Refuse("the FLV is damaged");
  return Cut("the FLV is damaged", last_ms_);
}

void Scanner::Add(SampleTable& table, std::uint64_t offset, std::uint32_t size,
                  std::uint32_t flv_ms, std::int32_t composition_ms, bool key) {
  if (!any_sample_) first_ms_ = flv_ms;
  any_sample_ = true;
  // A true return from table.Add also starts a new run, so a chunk never mixes descriptions.
  bool new_description = table.Add(offset, size, flv_ms, composition_ms, key);
  int track = &table == &video_ ? 0 : 1;
  // Samples of 600 KB and 500 KB in a row sum past 1 MiB, so the second opens a new run.
  if (runs_.empty() || runs_.back().track != track || run_bytes_ + size > kRunBytes ||
      new_description) {
    runs_.push_back({track, 0});
    run_bytes_ = 0;
  }
  ++runs_.back().count;
  run_bytes_ += size;
}

FlvScan Scanner::Finish() {
  FlvScan scan;
  // Each of these checks holds only when no refusal came first; a missing video setting is
  // reported before a missing audio one.
  if (refusal_.empty()) {
    // A track whose packets all came before any settings would be lost
    // without a word.
    if (video_.empty() && video_without_config_) {
      refusal_ = "the H.264 video comes without its settings";
    } else if (audio_.empty() && audio_without_config_) {
      refusal_ = "the AAC audio comes without its settings";
    } else if (video_.empty() && audio_.empty()) {
      refusal_ = "the FLV holds no video or audio";
    }
  }
  if (!refusal_.empty()) {
    scan.reason = refusal_;
    return scan;
  }
  // An empty cut_ means the whole FLV went over, and the reason stays empty.
  scan.cut_short = !cut_.empty();
  scan.reason = cut_;
  bool has_video = !video_.empty();
  if (has_video) scan.tracks.push_back(std::move(video_));
  if (!audio_.empty()) scan.tracks.push_back(std::move(audio_));
  scan.runs = std::move(runs_);
  // Without video the audio table is tracks[0], so every run is relabelled.
  if (!has_video) {
    for (SampleRun& run : scan.runs) run.track = 0;
  }
  return scan;
}

}  // namespace

std::optional<FlvScan> ScanFlv(FlvReader& reader, const RemuxProgress& progress,
                               SettingsChange settings_change) {
  Scanner scanner(reader, settings_change);
  std::uint64_t reported = 0;
  for (;;) {
    // The scan counts as the first half of the remux; a false return discards everything as
    // nullopt.
    if (progress && reader.next_tag() >= reported + kProgressStep) {
      reported = reader.next_tag();
      if (!progress(reported / 2, reader.size())) return std::nullopt;
    }
    FlvTag tag;
    FlvReader::Next next = reader.NextTag(tag);
    // kEnd also covers a last tag that the file cuts off.
    if (next == FlvReader::Next::kEnd) break;
    Step step = Step::kGoOn;
    if (next == FlvReader::Next::kDamaged) {
      step = scanner.Damaged();
    } else if (next == FlvReader::Next::kReadError) {
      step = scanner.Refuse("the FLV could not be read");
    } else {
      step = scanner.Tag(tag);
    }
    if (step == Step::kStop) break;
  }
  return scanner.Finish();
}

}  // namespace media
