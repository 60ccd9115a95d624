#include "app/interpreter_start.h"

#include <chrono>
#include <initializer_list>
#include <optional>

#include "util/file_search.h"
#include "util/process_by_name.h"

namespace {

// Long enough for a machine under heavy load. Only a starter that runs on
// (or another program of its name) makes a download wait this long.
constexpr auto kStartWait = std::chrono::seconds(10);

// When the download's interpreter was started; empty once it has shown
// itself (or for no download).
std::optional<std::chrono::steady_clock::time_point> g_starting;

bool Exists(const std::string& pattern) {
  FileSearch search;
  return !FindFile(search, pattern).empty();
}

// The downloader's own files: the status and the log come first thing, the
// video with the first fragment (a downloader run without a status folder
// writes only that).
bool DownloaderWrote(const std::string& work) {
  for (const char* name : {"\\hds_status.txt", "\\hds_log.txt", "\\*.flv"}) {
    if (Exists(work + name)) return true;
  }
  return false;
}

}  // namespace

void NoteInterpreterStarting() { g_starting = std::chrono::steady_clock::now(); }

void NoteInterpreterSeen() { g_starting.reset(); }

bool IsInterpreterStarterRunning() {
  return GetProcessPresence("tolvex.exe") != ProcessPresence::kAbsent ||
         GetProcessPresence(BatchInterpreterName()) != ProcessPresence::kAbsent;
}

bool InterpreterMayStillStart(const std::string& work, bool (*starter_running)()) {
  if (!g_starting) return false;
  // It has written, or nothing is left that could start it: waiting tells
  // nothing more.
  if (DownloaderWrote(work) || !starter_running() ||
      std::chrono::steady_clock::now() - *g_starting >= kStartWait) {
    g_starting.reset();
    return false;
  }
  return true;
}
