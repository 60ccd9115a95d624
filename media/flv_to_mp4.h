#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace media {

// What became of a remux. On failure no file is left at the output path.
struct RemuxOutcome {
  bool written = false;
  // Why no MP4 was written, or why it ends early, in English for the log
  // and the status bar's reason (empty when the whole FLV went over).
  std::string reason;
  // The MP4 holds the FLV only up to a point the reason names: its settings
  // or codec changed there, or the FLV is damaged there (written is still
  // true). A last tag that a stopped recording cut off is left out without
  // this.
  bool cut_short = false;
};

// What becomes of a stream whose H.264 or AAC settings (its sequence header)
// change part-way, as when a live stream switches quality.
enum class SettingsChange {
  // The MP4 ends before the change (cut_short, with the reason). It plays
  // anywhere: browsers do not follow a change of sample description.
  kEndTheMp4,
  // The packets from the change on get a sample description of their own;
  // the MP4 holds the whole stream, and players that follow such changes
  // play it all.
  kNewSampleDescription,
};

// Called now and then with the bytes of the FLV read so far and its size; a
// false return stops the remux (no MP4 is left).
using RemuxProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Copies the H.264, AAC and MP3 packets of the FLV at `flv_path` unchanged
// into an MP4 at `mp4_path`, with the moov before the mdat. The MP4 is
// written under a temporary name beside `mp4_path` (`mp4_path` + ".part")
// and renamed over it at the end; on failure neither is left. Blocks until
// done: about as long as copying the file twice over, so call it from a
// worker thread. The paths are the OS's own narrow form, as std::fopen takes
// them: UTF-8 with '/' on Linux, the ANSI code page on Windows.
RemuxOutcome RemuxFlvToMp4(const std::string& flv_path, const std::string& mp4_path,
                           const RemuxProgress& progress = {},
                           SettingsChange settings_change = SettingsChange::kEndTheMp4);

}  // namespace media
