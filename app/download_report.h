#pragma once

#include <cstdint>
#include <string>

#include "app/download_status.h"
#include "app/progress_view.h"

// Every text by which the download job tells its user how it goes, beyond the
// fixed texts of the start, the tick and Stop: the figures beside the status
// text while it runs, the reason of a failure, and where a video went. All
// are ANSI.

// The progress display's bar and figures for the status.
ProgressView DescribeProgress(const DownloadStatus& status);

// How a window build names PHP that is missing or unfit, in UTF-8: the Linux
// build by its Debian packages, the Windows build by the parts of PHP that the
// user puts into php\ and the note there to follow. Each build supplies it.
struct PhpWords {
  const char* not_found;       // no PHP ran: nothing was reported at all
  const char* no_curl;         // PHP ran without its curl extension
  const char* no_certificate;  // curl had no certificate bundle to check a server with
  const char* note;            // ends every failure about PHP; "" for none
};
const PhpWords& PhpSetupWords();

// The size of the video that the tick found: -1 when there was none.
// One short line saying why the download failed, from what the downloader
// last reported (nullptr: nothing at all, so it never ran).
std::string FailureReason(const DownloadStatus* status, std::int64_t video_size);
// The reason when the video was found but could not be copied to its place.
std::string CopyFailedReason();

// The failure box's text: the fixed "下载失败!", the reason below it, and
// where the downloader's log was kept (shown form; empty when none was).
std::string FailureBoxText(const std::string& reason, const std::string& log_path);

// The status text after a success: the fixed "下载完成！", then how much, how
// long (elapsed_ms < 0: unknown) and where the video is (shown form).
std::string CompletedStatusText(std::int64_t bytes, std::int64_t elapsed_ms,
                                const std::string& video_path);

// The status text after a success without the downloader's figures: where
// the video is, beside the program or where the fallback save put it.
std::string SavedVideoStatusText(const std::string& video_path, bool beside_program);

// The status text after Stop ended a live recording whose video was saved.
std::string RecordingSavedStatusText(const std::string& video_path);

// The status texts when neither save place took the video or the recording:
// the fixed outcome, and where it now lies (shown form): kept in the user's
// state folder, or (kept false) still in the work folder, which the next
// start empties.
std::string UnsavedVideoStatusText(const std::string& path, bool kept);
std::string UnsavedRecordingStatusText(const std::string& path, bool kept);

// The one line for when nothing could show the video: says so and names it.
std::string VideoNotShownStatusText(const std::string& video_path);
// The status text `shown` (what a success said: how much, how long, where)
// with that line after it, so that neither is lost.
std::string WithVideoNotShown(const std::string& shown, const std::string& video_path);

// The MP4 made beside a saved video: what the status bar says of it right
// after the line that says where the video went (`video_line`), so that it is
// seen before a long line is cut. `mp4_name` is the MP4's file name, beside
// the video. Each note brings its own joint.
std::string WithMp4Note(const std::string& video_line, const std::string& note);
// While it is made: how far, in percent (negative: not known yet).
std::string Mp4MakingNote(int percent);
// It is made, holding the whole video: "… video.flv 及 video.mp4".
std::string Mp4MadeNote(const std::string& mp4_name);
// It is made, but holds the video only up to where the stream changed in a way
// an MP4 cannot follow; the remuxer's reason says how.
std::string Mp4CutShortNote(const std::string& mp4_name, const std::string& reason);
// None could be made (the codecs, a damaged video, a folder that cannot be
// written); the remuxer's reason says why. The video itself is saved.
std::string Mp4FailedNote(const std::string& reason);
// Stop ended the making; none is left.
std::string Mp4StoppedNote();

// The status text after a failure: the fixed "下载失败！若后台进程未停止请点击终止"
// first, then the short reason, which so stays once the box is closed.
std::string FailedStatusText(const std::string& reason);

// "0:07", "12:34", "1:02:03".
std::string FormatDuration(std::int64_t milliseconds);
// "850 KB", "12.3 MB", "1.25 GB".
std::string FormatBytes(std::int64_t bytes);
