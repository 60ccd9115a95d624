/*
 * Lays out the MP4 up to its first sample byte: ftyp, then moov with one trak per track, then the
 * mdat header. BuildMp4Head first turns the interleaved runs into per-track chunks with offsets
 * into the mdat payload. The chunk offset tables need the file offset of that payload, which
 * depends on the size of moov itself. So BuildBoxes runs once to measure and once more to write.
 * PlaceTracks aligns tracks that start at different FLV times or after a composition delay, using
 * edit lists.
 */
#include "media/mp4_movie.h"

#include <algorithm>
#include <limits>
#include <string>

#include "media/mp4_box_writer.h"
#include "media/mp4_sample_boxes.h"

namespace media {
namespace {

// The movie's clock: FLV times are milliseconds.
constexpr std::uint32_t kMovieTimescale = 1000;
// Above this, durations take version 1 fields, chunk offsets take co64 and the mdat takes a 64-bit
// size.
constexpr std::uint64_t kMaxU32 = std::numeric_limits<std::uint32_t>::max();

// Where a track shows on the movie's clock: an empty stretch first when it
// starts later than the earliest track, then its media from `media_time` on
// (past the B-frames' composition delay).
struct TrackPlacement {
  std::uint64_t empty = 0;       // movie timescale
  std::uint64_t media_time = 0;  // track timescale
  std::uint64_t shown = 0;       // movie timescale
};

// Rounds to the nearest millisecond: 1023 units at 44100 is (1023000 + 22050) / 44100 = 23.
std::uint64_t ToMovie(std::uint64_t time, std::uint32_t timescale) {
  return (time * kMovieTimescale + timescale / 2) / timescale;
}

// The tracks list must not be empty, since its minimum start is dereferenced. A track's start is
// its first FLV time plus its first presentation time, and the earliest start becomes time zero.
// For example, video at 0 ms with an 80 ms composition delay starts at 80, and audio at 40 ms
// starts at 40. The video then gets a 40 ms empty edit and the audio none.
std::vector<TrackPlacement> PlaceTracks(const std::vector<SampleTable>& tracks) {
  std::vector<std::uint64_t> starts;
  std::vector<TrackPlacement> placements;
  for (const SampleTable& track : tracks) {
    TrackPlacement placement;
    // A negative first presentation is treated as 0, so no media is skipped for it.
    placement.media_time =
        static_cast<std::uint64_t>(std::max<std::int64_t>(track.FirstPresentation(), 0));
    std::uint64_t media = track.MediaDuration();
    // Only the media from media_time on is shown, and none at all when media_time lies past its
    // end.
    placement.shown =
        ToMovie(media > placement.media_time ? media - placement.media_time : 0, track.timescale());
    starts.push_back(track.first_ms() + ToMovie(placement.media_time, track.timescale()));
    placements.push_back(placement);
  }
  std::uint64_t origin = *std::min_element(starts.begin(), starts.end());
  for (std::size_t i = 0; i < tracks.size(); ++i) placements[i].empty = starts[i] - origin;
  return placements;
}

// A full box's creation and modification times (left at zero: the FLV has
// none), then the timescale or track ID, then the duration; version 1 when
// the duration needs 64 bits.
void TimesAndDuration(Mp4BoxWriter& box, std::uint32_t middle, std::uint64_t duration,
                      bool with_reserved) {
  // Version 1 widens the two times along with the duration, so both branches must write fields in
  // the same order.
  if (duration > kMaxU32) {
    box.U64(0);
    box.U64(0);
    box.U32(middle);
    // tkhd keeps a reserved word between the track ID and the duration, and mvhd and mdhd do not.
    if (with_reserved) box.U32(0);
    box.U64(duration);
  } else {
    box.U32(0);
    box.U32(0);
    box.U32(middle);
    if (with_reserved) box.U32(0);
    box.U32(static_cast<std::uint32_t>(duration));
  }
}

void WriteTrack(Mp4BoxWriter& box, const SampleTable& track, std::uint32_t id,
                const TrackPlacement& placement, const std::vector<Mp4Chunk>& chunks,
                std::uint64_t base, bool co64) {
  bool video = track.kind() == TrackKind::kVideo;
  // The track's length on the movie clock includes its empty lead-in.
  std::uint64_t duration = placement.empty + placement.shown;
  box.Open("trak");
  box.OpenFull("tkhd", duration > kMaxU32 ? 1 : 0, 3);  // enabled, in the movie
  TimesAndDuration(box, id, duration, true);
  box.Zeros(8);
  box.U16(0);                   // layer
  box.U16(0);                   // alternate_group
  box.U16(video ? 0 : 0x0100);  // volume
  box.U16(0);
  box.UnityMatrix();
  // The dimensions are 16.16 fixed point and come from the first description, so a video track
  // needs at least one avc entry.
  box.U32(video ? track.avc[0].width << 16 : 0);
  box.U32(video ? track.avc[0].height << 16 : 0);
  box.End();

  // An edit list is written only when the track is shifted or starts past its composition delay.
  if (placement.empty > 0 || placement.media_time > 0) {
    // Both entries share one width, so a single large value widens them both.
    bool wide = duration > kMaxU32 || placement.media_time > kMaxU32;
    box.Open("edts");
    box.OpenFull("elst", wide ? 1 : 0, 0);
    box.U32(placement.empty > 0 ? 2 : 1);
    auto entry = [&](std::uint64_t length, std::int64_t media_time) {
      if (wide) {
        box.U64(length);
        box.U64(static_cast<std::uint64_t>(media_time));
      } else {
        box.U32(static_cast<std::uint32_t>(length));
        box.U32(static_cast<std::uint32_t>(media_time));
      }
      box.U32(0x00010000);  // rate 1.0
    };
    // A media_time of -1 marks the entry as an empty edit.
    if (placement.empty > 0) entry(placement.empty, -1);
    entry(placement.shown, static_cast<std::int64_t>(placement.media_time));
    box.End();
    box.End();
  }

  box.Open("mdia");
  std::uint64_t media_duration = track.MediaDuration();
  box.OpenFull("mdhd", media_duration > kMaxU32 ? 1 : 0, 0);
  TimesAndDuration(box, track.timescale(), media_duration, false);
  box.U16(0x55c4);  // language "und"
  box.U16(0);
  box.End();
  box.OpenFull("hdlr", 0, 0);
  box.U32(0);
  box.FourCc(video ? "vide" : "soun");
  box.Zeros(12);
  const char* name = video ? "VideoHandler" : "SoundHandler";
  // The + 1 writes the terminating null of the handler name.
  box.Bytes(reinterpret_cast<const std::uint8_t*>(name), std::char_traits<char>::length(name) + 1);
  box.End();
  box.Open("minf");
  if (video) {
    box.OpenFull("vmhd", 0, 1);
    box.Zeros(8);
  } else {
    box.OpenFull("smhd", 0, 0);
    box.Zeros(4);
  }
  box.End();
  box.Open("dinf");
  box.OpenFull("dref", 0, 0);
  // There is one data reference, and flag 1 on url says the media is in this file.
  box.U32(1);
  box.OpenFull("url ", 0, 1);  // the data is in this file
  box.End();
  box.End();
  box.End();
  WriteSampleTableBox(box, track, chunks, base, co64);
  box.End();  // minf
  box.End();  // mdia
  box.End();  // trak
}

// The base and co64 arguments change only the values inside stco or co64, not how many bytes are
// written. The brand list follows the kind of the first track.
std::vector<std::uint8_t> BuildBoxes(const std::vector<SampleTable>& tracks,
                                     const std::vector<std::vector<Mp4Chunk>>& chunks,
                                     std::uint64_t base, bool co64) {
  Mp4BoxWriter box;
  bool video = tracks[0].kind() == TrackKind::kVideo;
  box.Open("ftyp");
  box.FourCc("isom");
  box.U32(0x200);
  box.FourCc("isom");
  box.FourCc("iso2");
  if (video) box.FourCc("avc1");
  box.FourCc("mp41");
  box.End();

  std::vector<TrackPlacement> placements = PlaceTracks(tracks);
  std::uint64_t duration = 0;
  for (const TrackPlacement& placement : placements) {
    // The movie lasts as long as its longest placed track.
    duration = std::max(duration, placement.empty + placement.shown);
  }
  box.Open("moov");
  box.OpenFull("mvhd", duration > kMaxU32 ? 1 : 0, 0);
  TimesAndDuration(box, kMovieTimescale, duration, false);
  box.U32(0x00010000);  // rate 1.0
  box.U16(0x0100);      // volume 1.0
  box.Zeros(10);
  box.UnityMatrix();
  box.Zeros(24);
  // Track IDs run from 1 to the track count, so the next one is one past the last.
  box.U32(static_cast<std::uint32_t>(tracks.size() + 1));  // next_track_ID
  box.End();
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    WriteTrack(box, tracks[i], static_cast<std::uint32_t>(i + 1), placements[i], chunks[i], base,
               co64);
  }
  box.End();
  return box.bytes();
}

}  // namespace

// The runs are walked in file order. Each run becomes one chunk of its track at the current
// payload offset, and next[] tracks how many samples of each track have been used so far.
Mp4Head BuildMp4Head(const std::vector<SampleTable>& tracks, const std::vector<SampleRun>& runs) {
  Mp4Head head;
  std::vector<std::vector<Mp4Chunk>> chunks(tracks.size());
  std::vector<std::size_t> next(tracks.size(), 0);
  for (const SampleRun& run : runs) {
    const SampleTable& track = tracks[run.track];
    // The chunk takes the description of the run's first sample, so a run must not cross a
    // description change.
    Mp4Chunk chunk{head.payload_size, run.count, track.DescriptionOf(next[run.track])};
    const std::vector<Sample>& samples = track.samples();
    for (std::uint32_t i = 0; i < run.count; ++i)
      head.payload_size += samples[next[run.track]++].size;
    chunks[run.track].push_back(chunk);
  }
  // The mdat's header takes the 64-bit size when its payload needs it.
  std::size_t mdat_header = head.payload_size + 8 > kMaxU32 ? 16 : 8;
  std::uint64_t last_chunk = 0;
  for (const auto& track_chunks : chunks) {
    if (!track_chunks.empty()) last_chunk = std::max(last_chunk, track_chunks.back().offset);
  }
  // The boxes' size does not depend on the offsets' values, only on their
  // width: measure once, then write with the real base.
  bool co64 = false;
  // The first pass measures with 32-bit offsets. If the last chunk would then start past 4 GB, the
  // table switches to co64, which adds four bytes per chunk, and the size is measured again.
  std::uint64_t base = BuildBoxes(tracks, chunks, 0, false).size() + mdat_header;
  if (base + last_chunk > kMaxU32) {
    co64 = true;
    base = BuildBoxes(tracks, chunks, 0, true).size() + mdat_header;
  }
  // This pass gives the same size as the measured one, because only the offset values differ.
  head.bytes = BuildBoxes(tracks, chunks, base, co64);
  std::uint64_t mdat_size = head.payload_size + mdat_header;
  Mp4BoxWriter mdat;
  if (mdat_header == 16) {
    // A size field of 1 means the real size follows as a 64-bit value.
    mdat.U32(1);
    mdat.FourCc("mdat");
    mdat.U64(mdat_size);
  } else {
    mdat.U32(static_cast<std::uint32_t>(mdat_size));
    mdat.FourCc("mdat");
  }
  head.bytes.insert(head.bytes.end(), mdat.bytes().begin(), mdat.bytes().end());
  return head;
}

}  // namespace media
