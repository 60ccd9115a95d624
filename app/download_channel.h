#pragma once

#include <optional>
#include <string>

#include "app/download_status.h"

// The downloader's channel to the window, all in the work folder `work`: the
// status file that it replaces whole as it goes (hds_status.txt), its log
// (hds_log.txt), and the stop file by which Quenlo asks a live recording to
// finish (hds_stop).

// What the downloader last reported; nullopt when it has reported nothing
// (or what is there cannot be read). One small read, no waiting.
std::optional<DownloadStatus> ReadDownloadStatus(const std::string& work);

// Asks a live recording to finish with what it has. False when the stop file
// cannot be written.
bool RequestRecordingStop(const std::string& work);

// Drops what the downloader last reported, and a stop request, once Stop has
// dealt with them, so that a later Stop does not take them for a download.
void RetireDownloadStatus(const std::string& work);

// Keeps the log of a failed download where the user can open it, beside the
// videos in download\ (else in the work folder's log\ folder, which the
// emptying of the work folder leaves alone). Its path in the form the user
// knows, or empty when the downloader left no log.
std::string KeepFailureLog(const std::string& work);
