/*
 * Passes each status through DescribeProgress, holding the highest percentage shown since
 * EndDownloadProgress last reset it.
 */
#include "app/download_progress.h"

#include <algorithm>

#include "app/download_channel.h"
#include "app/download_report.h"
#include "app/progress_view.h"
#include "app/ui_operations.h"

namespace {

int shown_percent = 0;

}  // namespace

void ShowDownloadProgress(const DownloadStatus& status) {
  ProgressView view = DescribeProgress(status);
  // Live recordings report -1 and pass through unchanged. For example, if 40 % was shown and 35 %
  // is reported, 40 % is shown again.
  if (view.percent >= 0 && view.percent < shown_percent) {
    view.percent = shown_percent;
    view.bar_text = std::to_string(shown_percent) + "%";
  }
  shown_percent = std::max(shown_percent, view.percent);
  SetProgressDisplay(&view);
}

void RefreshDownloadProgress(const std::string& work) {
  if (const std::optional<DownloadStatus> status = ReadDownloadStatus(work))
    ShowDownloadProgress(*status);
}

void EndDownloadProgress() {
  shown_percent = 0;
  SetProgressDisplay(nullptr);
}
