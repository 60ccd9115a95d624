/*
 * Reads, requests and clears the downloader's files in the work folder, and keeps its log after a
 * failure. A status read is capped in size and then handed to ParseDownloadStatus.
 */
#include "app/download_channel.h"

#include "util/directory_tree.h"
#include "util/file_ops.h"
#include "util/file_read.h"
#include "util/file_search.h"
#include "util/folder_lookup.h"
#include "util/program_location.h"

namespace {

// A status file is a few hundred bytes; more than this is not one.
constexpr std::size_t kStatusLimit = 16 * 1024;
constexpr const char* kLogName = "failed-download.log";

// The copy's own outcome is not used. Instead, equal listed sizes of source and target after the
// copy count as a whole copy.
bool CopiedWhole(const std::string& source, const std::string& target) {
  CopyOneFile(source, target);
  return GetListedFileSize(target) == GetListedFileSize(source);
}

}  // namespace

std::optional<DownloadStatus> ReadDownloadStatus(const std::string& work) {
  const std::optional<std::string> text = ReadSmallFile(work + "\\hds_status.txt", kStatusLimit);
  if (!text) return std::nullopt;
  return ParseDownloadStatus(*text);
}

bool RequestRecordingStop(const std::string& work) {
  return WriteFileExclusive(work + "\\hds_stop", "stop\n");
}

void RetireDownloadStatus(const std::string& work) {
  DeleteOneFile(work + "\\hds_status.txt");
  DeleteOneFile(work + "\\hds_stop");
}

std::string KeepFailureLog(const std::string& work) {
  const std::string log = work + "\\hds_log.txt";
  // A negative listed size means there is no log, so nothing is copied and the empty path is
  // returned.
  if (GetListedFileSize(log) < 0) return {};
  const std::string beside_videos = GetRunDirectory() + "\\download\\" + kLogName;
  if (CopiedWhole(log, beside_videos)) return ToDisplayPath(beside_videos);
  const std::string kept = work + "\\log";
  MakeDirectoryTree(kept);
  if (CopiedWhole(log, kept + "\\" + kLogName)) return ToDisplayPath(kept + "\\" + kLogName);
  return {};
}
