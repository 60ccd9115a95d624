#include "app/mp4_making.h"

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

#include "app/download_report.h"
#include "app/ui_operations.h"
#include "app/video_destination.h"
#include "media/flv_to_mp4.h"
#include "util/file_ops.h"

namespace {

constexpr int kPollPeriodMs = 100;

// What the worker and the window thread share. The worker writes `outcome`
// before it sets `done`; the window thread reads it only after.
struct Progress {
  std::atomic<int> percent{-1};
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  media::RemuxOutcome outcome;
};

// The one MP4 being made, or the last one, whose line may still be shown.
struct Making {
  std::thread worker;
  std::shared_ptr<Progress> progress;  // null once the worker is joined
  std::string mp4_name;                // shown after the video line
  std::string video_line;
  std::string note;
  std::string not_shown;  // the video's path when nothing could show it
  std::string shown;      // the status text last given
  bool watched = false;   // its line is the status bar's until another text comes
  int shown_percent = -1;

  // A program that ends while an MP4 is made leaves none half made.
  ~Making() { EndWorker(); }

  void EndWorker() {
    if (progress) progress->stop = true;
    if (worker.joinable()) worker.join();
  }
  bool OnStatusBar() const { return watched && GetStatusText() == shown; }
  std::string Line() const {
    const std::string line = WithMp4Note(video_line, note);
    return not_shown.empty() ? line : WithVideoNotShown(line, not_shown);
  }
  void Show() {
    shown = Line();
    SetStatusText(shown);
  }
};

Making& Current() {
  static Making making;
  return making;
}

// Our own names ("video (2).mp4") hold no double-byte character, so the last
// backslash is the separator before them.
std::string FileName(const std::string& path) {
  const size_t separator = path.rfind('\\');
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string OutcomeNote(const Making& making, const media::RemuxOutcome& outcome) {
  if (!outcome.written) return Mp4FailedNote(outcome.reason);
  if (outcome.cut_short) return Mp4CutShortNote(making.mp4_name, outcome.reason);
  return Mp4MadeNote(making.mp4_name);
}

// Joins the worker, telling one that still runs to stop first; its outcome.
media::RemuxOutcome JoinWorker(Making& making) {
  making.EndWorker();
  media::RemuxOutcome outcome = std::move(making.progress->outcome);
  making.progress.reset();
  return outcome;
}

// Runs in the worker: the remux, with its progress for the window's ticks.
void Remux(const std::shared_ptr<Progress>& progress, const std::string& flv,
           const std::string& mp4) {
  auto on_progress = [&progress](std::uint64_t done, std::uint64_t total) {
    if (total > 0) progress->percent = static_cast<int>(done * 100 / total);
    return !progress->stop;
  };
  media::RemuxOutcome outcome;
  if (flv.empty() || mp4.empty())
    outcome.reason = "the video's path cannot be named to the remuxer";
  else
    outcome = media::RemuxFlvToMp4(flv, mp4, on_progress);
  progress->outcome = std::move(outcome);
  progress->done = true;
}

}  // namespace

void StartMakingMp4(const std::string& video, const std::string& video_line) {
  StopMp4Worker();
  Making& making = Current();
  const std::string mp4 = Mp4PathBeside(video);
  DeleteOneFile(mp4);
  making.mp4_name = FileName(mp4);
  making.video_line = video_line;
  making.not_shown.clear();
  making.note = Mp4MakingNote(-1);
  making.shown_percent = -1;
  making.progress = std::make_shared<Progress>();
  try {
    making.worker = std::thread(Remux, making.progress, ToLibraryPath(video), ToLibraryPath(mp4));
  } catch (const std::system_error&) {
    making.progress->outcome.reason = "no thread could be started to make it";
    making.progress->done = true;
  }
  making.watched = true;
  making.Show();
  SetPollPeriod(kPollPeriodMs);
}

bool WatchMp4Making() {
  Making& making = Current();
  if (!making.progress) return false;
  if (!making.OnStatusBar()) {
    making.watched = false;
    // Done meanwhile: its worker is joined, and nothing is told.
    if (making.progress->done) JoinWorker(making);
    return false;
  }
  if (!making.progress->done) {
    const int percent = making.progress->percent;
    if (percent != making.shown_percent) {
      making.shown_percent = percent;
      making.note = Mp4MakingNote(percent);
      making.Show();
    }
    return true;
  }
  // The line stays the MP4's, for AddVideoNotShownToMp4Line.
  making.note = OutcomeNote(making, JoinWorker(making));
  SetPollPeriod(0);
  making.Show();
  return true;
}

std::string StopMakingMp4() {
  Making& making = Current();
  if (!making.progress || !making.OnStatusBar()) return {};
  // One that ended before it saw the stop tells its own outcome.
  const bool ended_first = making.progress->done;
  making.progress->stop = true;
  const media::RemuxOutcome outcome = JoinWorker(making);
  making.note = ended_first || outcome.written ? OutcomeNote(making, outcome) : Mp4StoppedNote();
  making.shown = making.Line();
  return making.shown;
}

bool AddVideoNotShownToMp4Line(const std::string& video_line, const std::string& video_path) {
  Making& making = Current();
  if (!making.OnStatusBar() || making.video_line != video_line) return false;
  making.not_shown = video_path;
  making.Show();
  return true;
}

void StopMp4Worker() {
  Making& making = Current();
  if (!making.progress) return;
  JoinWorker(making);
  making.watched = false;
}
