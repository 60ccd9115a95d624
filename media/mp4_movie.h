#pragma once

#include <cstdint>
#include <vector>

#include "media/flv_scan.h"

namespace media {

// The MP4's bytes before its first sample: ftyp, moov (with co64 when a chunk
// lies past 4 GB) and the mdat's header. The mdat's payload follows: every
// sample's bytes in the order of `runs`.
struct Mp4Head {
  std::vector<std::uint8_t> bytes;
  std::uint64_t payload_size = 0;
};

Mp4Head BuildMp4Head(const std::vector<SampleTable>& tracks, const std::vector<SampleRun>& runs);

}  // namespace media
