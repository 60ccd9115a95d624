// The status file's reader: a status written in the documented format reads
// back field for field, and any text is either refused or read into counts
// that are never negative.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "app/download_status.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr const char* kStates[] = {"running", "finished", "stopped", "failed"};

// A word for a line's value: no blank, no line end, never empty.
std::string Word(FuzzedDataProvider& data) {
  std::string word = data.ConsumeRandomLengthString(16);
  std::erase_if(word, [](char c) { return c == ' ' || c == '\n' || c == '\r'; });
  return word.empty() ? "w" : word;
}

void CheckWrittenStatus(FuzzedDataProvider& data) {
  DownloadStatus written;
  const size_t state = data.ConsumeIntegralInRange<size_t>(0, 3);
  written.state = static_cast<DownloadState>(state);
  written.live = data.ConsumeBool();
  written.fragments_done = data.ConsumeIntegralInRange<std::int64_t>(0, INT64_MAX);
  written.fragments_total = data.ConsumeIntegralInRange<std::int64_t>(0, INT64_MAX);
  written.bytes = data.ConsumeIntegralInRange<std::int64_t>(0, INT64_MAX);
  written.speed = data.ConsumeIntegralInRange<std::int64_t>(0, INT64_MAX);
  for (size_t n = data.ConsumeIntegralInRange<size_t>(0, 2); n > 0; --n)
    written.saved.push_back(Word(data));
  for (size_t n = data.ConsumeIntegralInRange<size_t>(0, 3); n > 0; --n)
    written.error.push_back(Word(data));
  written.message = Word(data);

  std::string text = "hds-status 1\n";
  text += std::string("state ") + kStates[state] + "\n";
  text += written.live ? "stream live\n" : "stream vod\n";
  text += "fragments " + std::to_string(written.fragments_done) + " " +
          std::to_string(written.fragments_total) + "\r\n";
  text += "bytes " + std::to_string(written.bytes) + "\n";
  text += "speed " + std::to_string(written.speed) + "\n";
  text += "future field from a newer downloader\n";
  for (const std::string& name : written.saved) text += "saved " + name + "\n";
  if (!written.error.empty()) {
    text += "error";
    for (const std::string& word : written.error) text += " " + word;
    text += "\n";
  }
  text += "message " + written.message + "\n";

  const std::optional<DownloadStatus> read = ParseDownloadStatus(text);
  FUZZ_CHECK(read.has_value());
  FUZZ_CHECK(read->state == written.state && read->live == written.live);
  FUZZ_CHECK(read->fragments_done == written.fragments_done &&
             read->fragments_total == written.fragments_total);
  FUZZ_CHECK(read->bytes == written.bytes && read->speed == written.speed);
  FUZZ_CHECK(read->saved == written.saved && read->error == written.error);
  FUZZ_CHECK(read->message == written.message);
  // Cut anywhere inside its last line, the file is refused: the writer ends
  // every line, so a file without its last line end is still being written.
  FUZZ_CHECK(!ParseDownloadStatus(std::string_view(text).substr(0, text.size() - 1)));
}

void CheckAnyText(std::string_view text) {
  const std::optional<DownloadStatus> read = ParseDownloadStatus(text);
  if (!read) return;
  FUZZ_CHECK(text.starts_with("hds-status 1\n") || text.starts_with("hds-status 1\r\n"));
  FUZZ_CHECK(read->fragments_done >= 0 && read->fragments_total >= 0 && read->bytes >= 0 &&
             read->elapsed_ms >= 0 && read->speed >= 0 && read->media_ms >= 0);
  for (const std::string& word : read->error) FUZZ_CHECK(!word.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  CheckWrittenStatus(data);
  CheckAnyText(data.ConsumeRemainingBytesAsString());
  return 0;
}
