/*
 * Parses the text of the downloader's status file into a DownloadStatus. ParseDownloadStatus takes
 * lines off with NextLine, requires the first to be exactly the header, then splits each later
 * line at its first space and hands the name and value to ApplyField. ApplyField fills the
 * matching field with the help of Words, ReadCount and ReadState. One false from it, or a last
 * line left without its line feed, rejects the whole text.
 */
#include "app/download_status.h"

#include <charconv>

namespace {

constexpr std::string_view kHeader = "hds-status 1";

// Splits at single spaces and drops the empty words that runs of spaces leave: "3  10" gives "3"
// and "10", and a leading space adds nothing.
std::vector<std::string_view> Words(std::string_view value) {
  std::vector<std::string_view> words;
  while (!value.empty()) {
    const size_t space = value.find(' ');
    if (space != 0) words.push_back(value.substr(0, space));
    if (space == std::string_view::npos) break;
    value.remove_prefix(space + 1);
  }
  return words;
}

bool ReadCount(std::string_view text, std::int64_t& out) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The number must fill the whole text: "12x" fails because the parse stops before the end, and
  // "-1" fails the sign test.
  return error == std::errc() && end == text.data() + text.size() && out >= 0;
}

std::optional<DownloadState> ReadState(std::string_view text) {
  if (text == "running") return DownloadState::kRunning;
  if (text == "finished") return DownloadState::kFinished;
  if (text == "stopped") return DownloadState::kStopped;
  if (text == "failed") return DownloadState::kFailed;
  return std::nullopt;
}

// Applies one field; false when a known field's value is malformed.
bool ApplyField(std::string_view name, std::string_view value, DownloadStatus& status) {
  if (name == "state") {
    const auto state = ReadState(value);
    if (state) status.state = *state;
    // An unknown state word makes the field malformed rather than leaving kRunning.
    return state.has_value();
  }
  if (name == "stream") {
    status.live = value == "live";
    return value == "live" || value == "vod";
  }
  if (name == "fragments") {
    const auto words = Words(value);
    return words.size() == 2 && ReadCount(words[0], status.fragments_done) &&
           ReadCount(words[1], status.fragments_total);
  }
  if (name == "bytes") return ReadCount(value, status.bytes);
  if (name == "elapsed") return ReadCount(value, status.elapsed_ms);
  if (name == "speed") return ReadCount(value, status.speed);
  if (name == "media") return ReadCount(value, status.media_ms);
  if (name == "retry") {
    const auto words = Words(value);
    if (words.size() != 2) return false;
    status.retrying = std::string(words[0]);
    return ReadCount(words[1], status.retry_try);
  }
  if (name == "saved") {
    // Each saved line adds one file name.
    status.saved.emplace_back(value);
    return !value.empty();
  }
  if (name == "error") {
    // Repeated error lines append their words to those already read.
    for (std::string_view word : Words(value)) status.error.emplace_back(word);
    return !status.error.empty();
  }
  // Later message lines replace earlier ones; unknown names fall through to true and are skipped.
  if (name == "message") status.message = value;
  return true;
}

// Takes the next line off `text`, without its end (a line feed, or a carriage
// return and a line feed). False when no whole line is left: the writer ends
// every line, so a last line without its end was cut off.
bool NextLine(std::string_view& text, std::string_view& line) {
  const size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  line = text.substr(0, end);
  text.remove_prefix(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

}  // namespace

std::optional<DownloadStatus> ParseDownloadStatus(std::string_view text) {
  std::string_view line;
  // Empty text, or text with no line feed, fails here too.
  if (!NextLine(text, line) || line != kHeader) return std::nullopt;
  DownloadStatus status;
  while (!text.empty()) {
    if (!NextLine(text, line)) return std::nullopt;
    const size_t space = line.find(' ');
    // A line with no space, such as a blank one, carries no field and is passed over.
    if (space == std::string_view::npos) continue;
    if (!ApplyField(line.substr(0, space), line.substr(space + 1), status)) return std::nullopt;
  }
  return status;
}
