#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the downloader reports in the status file that it keeps in the work
// folder (php/hds/status.php writes it; docs/status-file.md gives the
// format). Every line is a name, a space and a value; the first line is
// "hds-status 1". Names this reader does not know are skipped.

enum class DownloadState { kRunning, kFinished, kStopped, kFailed };

struct DownloadStatus {
  DownloadState state = DownloadState::kRunning;
  bool live = false;
  std::int64_t fragments_done = 0;
  std::int64_t fragments_total = 0;  // known so far; a live stream's grows
  std::int64_t bytes = 0;            // written to the video
  std::int64_t elapsed_ms = 0;       // since the downloader started
  std::int64_t speed = 0;            // bytes a second, recently
  std::int64_t media_ms = 0;         // media time written
  std::string retrying;              // a fragment being tried again; empty when none
  std::int64_t retry_try = 0;        // which try of it
  std::vector<std::string> saved;    // file names of the finished video
  std::vector<std::string> error;    // the cause of a failure: kind, then its arguments
  std::string message;               // the downloader's own words on a failure
};

// The status in `text`, or nullopt when it is not a status file of version 1
// or a known field is malformed.
std::optional<DownloadStatus> ParseDownloadStatus(std::string_view text);
