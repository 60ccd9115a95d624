#include "app/completion.h"

#include <cstdint>

#include "app/temp_dir.h"
#include "app/ui_operations.h"
#include "util/ansi.h"
#include "util/file_ops.h"
#include "util/launch.h"
#include "util/process_by_name.h"
#include "util/program_location.h"

namespace {

constexpr std::int64_t kSuccessThreshold = 5000;

void ReportFailure() {
  SetStatusText(util::Ansi("下载失败！若后台进程未停止请点击终止"));
  ShowMessage(util::Ansi("下载失败!"), kIconInformation, "no");
}

// Copies the video to its place and tells whether it arrived whole: the copy
// itself reports nothing, so the result is judged by what is on disk.
bool CollectVideo(const std::string& video, std::int64_t size, const std::string& target) {
  CopyOneFile(video, target);
  return GetListedFileSize(target) == size;
}

// Deletes every file of the work folder but `keep`.
void DeleteWorkFilesExcept(const std::string& keep) {
  const std::string work = WorkFolder();
  FileSearch search;
  for (std::string name = FindFile(search, work + "\\*.*"); !name.empty();
       name = FindFile(search, "")) {
    if (name != keep) DeleteOneFile(work + "\\" + name);
  }
}

}  // namespace

void PollTick() {
  // A process list that cannot be read says nothing: the interpreter may run
  // on, and a partial video is no download.
  if (GetProcessPresence("php.exe") != ProcessPresence::kAbsent) return;
  SetPollPeriod(0);

  const std::string work = WorkFolder();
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

  const std::string target = GetRunDirectory() + "\\download\\video.flv";
  if (!CollectVideo(video, size, target)) {
    // The only copy of the video stays where the user can still find it.
    ReportFailure();
    DeleteWorkFilesExcept(name);
    return;
  }
  SetStatusText(util::Ansi("下载完成！"));
  ShowMessage(util::Ansi("下载成功!"), kIconInformation, "ok");
  ShowInExplorer(target);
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
