#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "media/flv_reader.h"
#include "media/flv_to_mp4.h"
#include "media/sample_table.h"

namespace media {

// A run of samples of one track that lie one after the other in the FLV:
// one chunk of the MP4.
struct SampleRun {
  int track = 0;
  std::uint32_t count = 0;
};

// What the first pass over the FLV found: the tracks that go into the MP4
// (video first), and their samples' order in the FLV.
struct FlvScan {
  std::vector<SampleTable> tracks;
  std::vector<SampleRun> runs;
  // Set when the MP4 ends before the FLV does, or no MP4 can be made (then
  // `tracks` is empty).
  std::string reason;
  bool cut_short = false;
};

// Reads every tag header of an opened FLV and the codec settings; `progress`
// hears of the bytes read (as half of the whole remux). nullopt when it says
// stop.
std::optional<FlvScan> ScanFlv(FlvReader& reader, const RemuxProgress& progress,
                               SettingsChange settings_change);

}  // namespace media
