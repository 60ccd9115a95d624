// The remuxer on any FLV: it never crashes, and its outcome is what the disk
// holds: an MP4 when it says one was written (with no reason unless cut
// short), and neither an MP4 nor its temporary file otherwise.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "media/flv_to_mp4.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// One folder for the run, removed when it ends.
struct Scratch {
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "flv-remux-fuzz-XXXXXX");
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
    folder = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path folder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static Scratch scratch;
  const std::filesystem::path flv = scratch.folder / "in.flv";
  const std::filesystem::path mp4 = scratch.folder / "out.mp4";
  std::ofstream(flv, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
  std::error_code ignored;
  std::filesystem::remove(mp4, ignored);

  const media::RemuxOutcome outcome = media::RemuxFlvToMp4(flv.string(), mp4.string());
  FUZZ_CHECK(!std::filesystem::exists(mp4.string() + ".part"));
  if (outcome.written) {
    FUZZ_CHECK(std::filesystem::is_regular_file(mp4));
    FUZZ_CHECK(outcome.cut_short || outcome.reason.empty());
  } else {
    FUZZ_CHECK(!std::filesystem::exists(mp4) && !outcome.reason.empty());
  }
  return 0;
}
