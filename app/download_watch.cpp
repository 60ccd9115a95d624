#include "app/download_watch.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

#include "app/download_channel.h"
#include "app/download_progress.h"
#include "app/download_report.h"
#include "app/flv_whole_length.h"
#include "app/interpreter_start.h"
#include "app/job_paths.h"
#include "app/mp4_making.h"
#include "app/ui_operations.h"
#include "app/video_destination.h"
#include "app/video_shown.h"
#include "util/ansi.h"
#include "util/ansi_scan.h"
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
  // An MP4 still made of the last video may read the file this save replaces.
  StopMp4Worker();
  const SavedVideo saved = SaveVideo(path, video.size, GetRunDirectory());
  if (saved.path.empty()) {
    // The only copy of the video is kept where it outlives a reboot, and the
    // user is told where.
    const KeptVideo kept = KeepUnsavedVideo(path, video.size);
    const std::string log = KeepFailureLog(work);
    SetStatusText(UnsavedVideoStatusText(ToDisplayPath(kept.path), kept.kept));
    ShowMessage(FailureBoxText(CopyFailedReason(), log), kIconInformation, "no");
    if (kept.kept)
      DeleteFilesByPattern(work);
    else
      DeleteWorkFilesExcept(work, video.name);  // it stays until the next Start
    return;
  }
  // With the downloader's figures, how much and how long; the path always.
  const std::string shown = ToDisplayPath(saved.path);
  const std::string line = status ? CompletedStatusText(video.size, status->elapsed_ms, shown)
                                  : SavedVideoStatusText(shown, saved.beside_program);
  SetStatusText(line);
  // Made while the user reads the box; the ticks tell how it goes.
  StartMakingMp4(saved.path, line);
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

// What became of a stopped recording: the status text that says where its
// video went (empty: there was no video to save), and the saved video, whose
// MP4 is made once Stop has told the user (empty: not saved).
struct StoppedRecording {
  std::string line;
  std::string saved;
};

// Saves a stopped recording's video, `size` bytes at `path` in the work
// folder, like a finished download's. One that neither place takes is kept as
// a download's is, and the text says where it is.
StoppedRecording SaveStoppedVideo(const std::string& work, const std::string& path,
                                  const std::string& name, std::int64_t size) {
  StopMp4Worker();
  const SavedVideo saved = SaveVideo(path, size, GetRunDirectory());
  if (saved.path.empty()) {
    const KeptVideo kept = KeepUnsavedVideo(path, size);
    if (kept.kept)
      DeleteFilesByPattern(work);
    else
      DeleteWorkFilesExcept(work, name);
    return {UnsavedRecordingStatusText(ToDisplayPath(kept.path), kept.kept), {}};
  }
  DeleteFilesByPattern(work);
  return {RecordingSavedStatusText(ToDisplayPath(saved.path)), saved.path};
}

// Saves a finished recording like a finished download; empty when there is
// no whole video to save.
StoppedRecording SaveRecording(const std::string& work) {
  const std::optional<DownloadStatus> status = ReadDownloadStatus(work);
  if (!status ||
      (status->state != DownloadState::kStopped && status->state != DownloadState::kFinished))
    return {};
  const FoundVideo video = FindVideo(work);
  if (video.size < kSuccessThreshold) return {};
  return SaveStoppedVideo(work, work + "\\" + video.name, video.name, video.size);
}

// Saves what a recording that had to be ended wrote: its unfinished video,
// cut after its last whole tag. Empty when there is no video of 5000 bytes or
// more.
StoppedRecording SaveEndedRecording(const std::string& work) {
  // The interpreter is gone before its file is cut: no write may follow.
  const auto deadline = std::chrono::steady_clock::now() + kRecordingGrace;
  while (GetProcessPresence("php.exe") != ProcessPresence::kAbsent) {
    if (std::chrono::steady_clock::now() >= deadline) return {};
    std::this_thread::sleep_for(kRecordingPoll);
  }
  FileSearch search;
  const std::string name = FindFile(search, work + "\\*.flv.part");
  if (name.empty()) return {};
  const std::string path = work + "\\" + name;
  const std::int64_t whole = WholeFlvLength(path, search.FoundSize());
  if (whole < kSuccessThreshold) return {};
  if (whole < search.FoundSize() && !TruncateOneFile(path, whole)) return {};
  return SaveStoppedVideo(work, path, name, whole);
}

}  // namespace

void PollTick(const JobPaths& paths) {
  // After a download, the ticks watch the making of its MP4.
  if (WatchMp4Making()) return;
  const std::string work = paths.WorkFolder();
  // A process list that cannot be read says nothing: the interpreter may run
  // on, and a partial video is no download.
  switch (GetProcessPresence("php.exe")) {
    case ProcessPresence::kRunning:
      NoteInterpreterSeen();
      RefreshDownloadProgress(work);
      return;
    case ProcessPresence::kUnknown:
      return;
    case ProcessPresence::kAbsent:
      // Not there yet is not gone.
      if (InterpreterMayStillStart(work)) return;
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
  NoteInterpreterSeen();
  // Stop ends what runs: after a download, that is the making of its MP4.
  const std::string mp4_stopped = StopMakingMp4();
  // A live recording is asked to finish first, so that what it recorded is
  // kept; whatever still runs then is ended as before, and what a recording
  // that would not finish had written is saved all the same. Only a running
  // interpreter makes a recording live: a report it left behind does not.
  const bool live = IsRecordingLive(ReadDownloadStatus(work)) &&
                    GetProcessPresence("php.exe") != ProcessPresence::kAbsent;
  const bool finished = live && FinishRecording(work);
  const bool ended = TerminateProcessByName("php.exe") || finished;
  StoppedRecording saved;
  if (finished)
    saved = SaveRecording(work);
  else if (live && ended)
    saved = SaveEndedRecording(work);
  if (live) RetireDownloadStatus(work);
  EndDownloadProgress();
  ShowMessage(util::Ansi(ended ? "下载已终止！" : "下载未开始或已完成！"), kIconInformation, "ok");
  if (!saved.line.empty())
    SetStatusText(saved.line);
  else
    SetStatusText(mp4_stopped.empty() ? util::Ansi("下载已终止！") : mp4_stopped);
  if (!saved.saved.empty()) StartMakingMp4(saved.saved, saved.line);
}

void ShowInExplorer(const std::string& path, const std::string& shown) {
  // Stepped by character: a backslash that is the second byte of a
  // double-byte character is no separator, and the one after it stays.
  std::string single;
  single.reserve(path.size());
  bool after_separator = false;
  for (const util::Character c : util::Characters(path)) {
    const bool separator = c.Is('\\');
    if (!(separator && after_separator)) single.append(c.bytes);
    // Pairs do not overlap: of three in a row, two stay.
    after_separator = separator && !after_separator;
  }
  // Started as `explorer /n,/select,"<path>"` would be, but watched: when
  // nothing could show the video, the status line says so and names it,
  // after what it said of the video.
  StartExplorer("/n,/select," + single, [single, shown] {
    // The note of the video's MP4 stays next to what was said of the video.
    if (!AddVideoNotShownToMp4Line(shown, ToDisplayPath(single)))
      SetStatusText(WithVideoNotShown(shown, ToDisplayPath(single)));
  });
}
