#include "app/download_watch.h"

#include <cstdint>

#include "app/job_paths.h"
#include "app/ui_operations.h"
#include "app/video_destination.h"
#include "util/ansi.h"
#include "util/file_ops.h"
#include "util/folder_lookup.h"
#include "util/launch.h"
#include "util/process_by_name.h"
#include "util/program_location.h"

namespace {

constexpr std::int64_t kSuccessThreshold = 5000;

void ReportFailure() {
  SetStatusText(util::Ansi("下载失败！若后台进程未停止请点击终止"));
  ShowMessage(util::Ansi("下载失败!"), kIconInformation, "no");
}

// Deletes every file of the work folder `work` but `keep`.
void DeleteWorkFilesExcept(const std::string& work, const std::string& keep) {
  FileSearch search;
  for (std::string name = FindFile(search, work + "\\*.*"); !name.empty();
       name = FindFile(search, "")) {
    if (name != keep) DeleteOneFile(work + "\\" + name);
  }
}

}  // namespace

void PollTick(const JobPaths& paths) {
  // A process list that cannot be read says nothing: the interpreter may run
  // on, and a partial video is no download.
  if (GetProcessPresence("php.exe") != ProcessPresence::kAbsent) return;
  SetPollPeriod(0);

  const std::string work = paths.WorkFolder();
  FileSearch search;
  const std::string name = FindFile(search, work + "\\*.flv");
  const std::string video = work + "\\" + name;
  // The size of the entry found, in full 64 bits (a video of 2 GiB or more is
  // a video, not a failure). A second look-up would take a name that holds
  // '*' or '?' for a pattern.
  const std::int64_t size = search.FoundSize();
  if (size < kSuccessThreshold) {
    ReportFailure();
    DeleteFilesByPattern(work);
    return;
  }

  const SavedVideo saved = SaveVideo(video, size, GetRunDirectory());
  if (saved.path.empty()) {
    // The only copy of the video is kept where the next Start leaves it, and
    // the user is told where.
    const std::string kept = KeepUnsavedVideo(video, work);
    SetStatusText(util::Ansi("下载失败！视频未能保存，仍在：") + ToDisplayPath(kept));
    ShowMessage(util::Ansi("下载失败!"), kIconInformation, "no");
    if (kept == video)
      DeleteWorkFilesExcept(work, name);  // it could not even be moved
    else
      DeleteFilesByPattern(work);
    return;
  }
  if (saved.beside_program)
    SetStatusText(util::Ansi("下载完成！"));
  else
    SetStatusText(util::Ansi("下载完成！视频已保存到：") + ToDisplayPath(saved.path));
  ShowMessage(util::Ansi("下载成功!"), kIconInformation, "ok");
  ShowInExplorer(saved.path);
  DeleteFilesByPattern(work);
}

void StopCommand() {
  SetPollPeriod(0);
  const bool ended = TerminateProcessByName("php.exe");
  ShowMessage(util::Ansi(ended ? "下载已终止！" : "下载未开始或已完成！"), kIconInformation, "ok");
  SetStatusText(util::Ansi("下载已终止！"));
}

void ShowInExplorer(const std::string& path) {
  std::string single;
  single.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    single.push_back(path[i]);
    if (path[i] == '\\' && i + 1 < path.size() && path[i + 1] == '\\') ++i;
  }
  (void)RunCommandLine("explorer /n,/select,\"" + single + "\"", /*wait=*/false);
}
