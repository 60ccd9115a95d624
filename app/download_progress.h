#pragma once

#include <string>

#include "app/download_status.h"

// The progress display beside the status text while a download is watched.
// Within one download the percentage shown never goes down, even when the
// downloader learns of more fragments.

// Shows the figures of `status`.
void ShowDownloadProgress(const DownloadStatus& status);

// Reads the downloader's status in the work folder `work` and shows it; shows
// nothing new when there is none yet. What one tick of a running download
// costs besides the process lookup.
void RefreshDownloadProgress(const std::string& work);

// Takes the display away; the next download starts from 0 %.
void EndDownloadProgress();
