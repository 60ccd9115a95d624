#include "media/flv_to_mp4.h"

#include <cstdio>

#include "media/flv_reader.h"
#include "media/flv_scan.h"
#include "media/mp4_movie.h"
#include "media/output_file.h"

namespace media {
namespace {

// Both passes read the FLV in long reads, which cost less than seeking past
// each payload; writes of 1 MB keep the kernel's dirty-page throttling from
// stalling the copy (4 MB writes took several times as long).
constexpr std::size_t kScanBuffer = 1 << 20;
constexpr std::size_t kCopyBuffer = 1 << 20;
constexpr std::uint64_t kProgressStep = 4 << 20;

RemuxOutcome Failed(std::string reason) {
  RemuxOutcome outcome;
  outcome.reason = std::move(reason);
  return outcome;
}

// Copies every sample's bytes from the FLV, in the mdat's order.
bool CopySamples(const std::string& flv_path, const FlvScan& scan, OutputFile& out,
                 const RemuxProgress& progress, bool& stopped) {
  FlvReader reader(kCopyBuffer);
  if (reader.Open(flv_path) != FlvReader::Opened::kOk) return false;
  std::vector<std::size_t> next(scan.tracks.size(), 0);
  std::uint64_t reported = 0;
  auto write = [&](const std::uint8_t* data, std::size_t size) { return out.Write(data, size); };
  for (const SampleRun& run : scan.runs) {
    const std::vector<Sample>& samples = scan.tracks[run.track].samples();
    for (std::uint32_t i = 0; i < run.count; ++i) {
      const Sample& sample = samples[next[run.track]++];
      if (!reader.Copy(sample.flv_offset, sample.size, write)) return false;
      if (progress && sample.flv_offset >= reported + kProgressStep) {
        reported = sample.flv_offset;
        if (!progress(reader.size() / 2 + reported / 2, reader.size())) {
          stopped = true;
          return false;
        }
      }
    }
  }
  return true;
}

// Moves the finished file over the output. The C library's rename does not
// replace a file on Windows, so an old MP4 is removed first there.
bool PutInPlace(const std::string& temporary, const std::string& path) {
  if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::remove(path.c_str());
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

RemuxOutcome RemuxFlvToMp4(const std::string& flv_path, const std::string& mp4_path,
                           const RemuxProgress& progress, SettingsChange settings_change) {
  // The rename at the end would put the MP4 over the FLV.
  if (flv_path == mp4_path) return Failed("the MP4 would replace the FLV");
  FlvReader reader(kScanBuffer);
  switch (reader.Open(flv_path)) {
    case FlvReader::Opened::kCannotRead:
      return Failed("the FLV could not be read");
    case FlvReader::Opened::kNotFlv:
      return Failed("the file is not an FLV");
    case FlvReader::Opened::kOk:
      break;
  }
  std::optional<FlvScan> scan = ScanFlv(reader, progress, settings_change);
  if (!scan) return Failed("the remux was stopped");
  if (scan->tracks.empty()) return Failed(scan->reason);
  Mp4Head head = BuildMp4Head(scan->tracks, scan->runs);

  std::string temporary = mp4_path + ".part";
  OutputFile out(kCopyBuffer);
  if (!out.Open(temporary)) return Failed("the MP4 could not be created");
  bool stopped = false;
  bool copied = out.Write(head.bytes.data(), head.bytes.size()) &&
                CopySamples(flv_path, *scan, out, progress, stopped) &&
                out.written() == head.bytes.size() + head.payload_size;
  bool closed = out.Close();
  if (!copied || !closed) {
    std::remove(temporary.c_str());
    if (stopped) return Failed("the remux was stopped");
    return Failed(closed ? "the FLV could not be read to the end"
                         : "the MP4 could not be written (is the disk full?)");
  }
  if (!PutInPlace(temporary, mp4_path)) {
    std::remove(temporary.c_str());
    return Failed("the MP4 could not be put in place");
  }
  RemuxOutcome outcome;
  outcome.written = true;
  outcome.cut_short = scan->cut_short;
  outcome.reason = scan->reason;
  return outcome;
}

}  // namespace media
