#pragma once

#include <cstdint>
#include <vector>

#include "media/mp4_box_writer.h"
#include "media/sample_table.h"

namespace media {

// A chunk of the MP4: samples of one track that lie together in the mdat.
struct Mp4Chunk {
  std::uint64_t offset = 0;  // from the start of the mdat's payload
  std::uint32_t count = 0;
  std::uint32_t description = 0;  // of every sample in it
};

// The stbl box of a track: its sample descriptions (avc1 with avcC, or mp4a
// with esds) and the tables stts, ctts, stss, stsc, stsz, and stco or co64
// (chunk offsets plus `base`, the file offset of the mdat's payload).
void WriteSampleTableBox(Mp4BoxWriter& box, const SampleTable& track,
                         const std::vector<Mp4Chunk>& chunks, std::uint64_t base, bool co64);

}  // namespace media
