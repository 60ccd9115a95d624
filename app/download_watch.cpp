#include "app/download_watch.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

#include "app/download_channel.h"
#include "app/download_progress.h"
#include "app/download_report.h"
#include "app/job_paths.h"
#include "app/ui_operations.h"
#include "app/video_destination.h"
#include "app/video_shown.h"
#include "util/ansi.h"
#include "util/file_ops.h"
#include "util/file_search.h"
#include "util/folder_lookup.h"
#include "util/process_by_name.h"
#include "util/program_location.h"

namespace {

constexpr std::int64_t kSuccessThreshold = 5000;
// How long Stop waits for a live recording to finish its video.
constexpr auto kRecordingGrace = std::chrono::milliseconds(2000);
constexpr auto kRecordingPoll = std::chrono::milliseconds(20);

// The first .flv of the work folder: its name, and its size (-1: none).
struct FoundVideo {
  std::string name;
  std::int64_t size = -1;
};

FoundVideo FindVideo(const std::string& work) {
  FileSearch search;
  FoundVideo video;
  video.name = FindFile(search, work + "\\*.flv");
  // The size of the entry found, in full 64 bits (a video of 2 GiB or more is
  // a video, not a failure). A second look-up would take a name that holds
  // '*' or '?' for a pattern.
  if (!video.name.empty()) video.size = search.FoundSize();
  return video;
}

void ReportFailure(const std::string& work, const std::string& reason) {
  SetStatusText(FailedStatusText(reason));
  ShowMessage(FailureBoxText(reason, KeepFailureLog(work)), kIconInformation, "no");
}

// Deletes every file of the work folder `work` but `keep`.
void DeleteWorkFilesExcept(const std::string& work, const std::string& keep) {
  FileSearch search;
  for (std::string name = FindFile(search, work + "\\*.*"); !name.empty();
       name = FindFile(search, "")) {
    if (name != keep) DeleteOneFile(work + "\\" + name);
  }
}

// Collects the video once the interpreter has gone, or reports the failure.
void FinishDownload(const std::string& work, const std::optional<DownloadStatus>& status) {
  const FoundVideo video = FindVideo(work);
  if (video.size < kSuccessThreshold) {
    ReportFailure(work, FailureReason(status ? &*status : nullptr, video.size));
    DeleteFilesByPattern(work);
    return;
  }

  const std::string path = work + "\\" + video.name;
  const SavedVideo saved = SaveVideo(path, video.size, GetRunDirectory());
  if (saved.path.empty()) {
    // The only copy of the video is kept where the next Start leaves it, and
    // the user is told where.
    const std::string kept = KeepUnsavedVideo(path, work);
    const std::string log = KeepFailureLog(work);
    SetStatusText(UnsavedVideoStatusText(ToDisplayPath(kept)));
    ShowMessage(FailureBoxText(CopyFailedReason(), log), kIconInformation, "no");
    if (kept == path)
      DeleteWorkFilesExcept(work, video.name);  // it could not even be moved
    else
      DeleteFilesByPattern(work);
    return;
  }
  // With the downloader's figures, how much and how long; the path always.
  const std::string shown = ToDisplayPath(saved.path);
  const std::string line = status ? CompletedStatusText(video.size, status->elapsed_ms, shown)
                                  : SavedVideoStatusText(shown, saved.beside_program);
  SetStatusText(line);
  ShowMessage(util::Ansi("下载成功!"), kIconInformation, "ok");
  ShowInExplorer(saved.path, line);
  DeleteFilesByPattern(work);
}

bool IsRecordingLive(const std::optional<DownloadStatus>& status) {
  return status && status->live && status->state == DownloadState::kRunning;
}

// Asks a live recording to finish and waits for its interpreter to end; true
// when it ended in time. A plain wait: the window does not react meanwhile.
bool FinishRecording(const std::string& work) {
  if (!RequestRecordingStop(work)) return false;
  const auto deadline = std::chrono::steady_clock::now() + kRecordingGrace;
  // A process list that cannot be read may hide the interpreter: wait on.
  while (GetProcessPresence("php.exe") != ProcessPresence::kAbsent) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kRecordingPoll);
  }
  return true;
}

// Saves a finished recording like a finished download; the status text that
// says where it went, or empty when there is no whole video to save. A
// recording that neither place takes is kept from the next Start, as a
// download's is, and the text says where it still is.
std::string SaveRecording(const std::string& work) {
  const std::optional<DownloadStatus> status = ReadDownloadStatus(work);
  if (!status ||
      (status->state != DownloadState::kStopped && status->state != DownloadState::kFinished))
    return {};
  const FoundVideo video = FindVideo(work);
  if (video.size < kSuccessThreshold) return {};
  const std::string path = work + "\\" + video.name;
  const SavedVideo saved = SaveVideo(path, video.size, GetRunDirectory());
  if (saved.path.empty()) {
    const std::string kept = KeepUnsavedVideo(path, work);
    if (kept == path)
      DeleteWorkFilesExcept(work, video.name);
    else
      DeleteFilesByPattern(work);
    return UnsavedRecordingStatusText(ToDisplayPath(kept));
  }
  DeleteFilesByPattern(work);
  return RecordingSavedStatusText(ToDisplayPath(saved.path));
}

}  // namespace

void PollTick(const JobPaths& paths) {
  const std::string work = paths.WorkFolder();
  // A process list that cannot be read says nothing: the interpreter may run
  // on, and a partial video is no download.
  switch (GetProcessPresence("php.exe")) {
    case ProcessPresence::kRunning:
      RefreshDownloadProgress(work);
      return;
    case ProcessPresence::kUnknown:
      return;
    case ProcessPresence::kAbsent:
      break;
  }
  SetPollPeriod(0);
  // The outcome's text takes the whole status bar, the box saying the rest:
  // beside the figures it would be cut.
  EndDownloadProgress();
  FinishDownload(work, ReadDownloadStatus(work));
}

void StopCommand(const JobPaths& paths) {
  const std::string work = paths.WorkFolder();
  SetPollPeriod(0);
  // A live recording is asked to finish first, so that what it recorded is
  // kept; whatever still runs then is ended as before.
  const bool finished = IsRecordingLive(ReadDownloadStatus(work)) && FinishRecording(work);
  const bool ended = TerminateProcessByName("php.exe") || finished;
  const std::string saved = finished ? SaveRecording(work) : std::string();
  EndDownloadProgress();
  ShowMessage(util::Ansi(ended ? "下载已终止！" : "下载未开始或已完成！"), kIconInformation, "ok");
  SetStatusText(saved.empty() ? util::Ansi("下载已终止！") : saved);
}

void ShowInExplorer(const std::string& path, const std::string& shown) {
  std::string single;
  single.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    single.push_back(path[i]);
    if (path[i] == '\\' && i + 1 < path.size() && path[i + 1] == '\\') ++i;
  }
  // Started as `explorer /n,/select,"<path>"` would be, but watched: when
  // nothing could show the video, the status line says so and names it,
  // after what it said of the video.
  StartExplorer("/n,/select," + single, [single, shown] {
    SetStatusText(WithVideoNotShown(shown, ToDisplayPath(single)));
  });
}
