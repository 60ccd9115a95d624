// Started by the Windows tests in place of real programs, under any name.
//   stand_in sleep          sleeps for a minute (a process to find and end)
//   stand_in hold           sleeps for two hours (keeps Wine's services up)
//   stand_in exit <code>    ends with the code
//   stand_in video <bytes>  writes a video of that size into the current folder
// Anything else (no arguments, or the downloader's own) writes the video of
// its build-time size: the end-to-end tests ship it as php.exe. Built with
// QUENLO_PROGRESS, it reports a download at 3 of 10 fragments instead and
// sleeps for a minute, as a download that runs. Built with QUENLO_VIDEO_COPY,
// it leaves a copy of php\h264.flv (the fixture stream's FLV) as its video.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#ifndef QUENLO_VIDEO_BYTES
#define QUENLO_VIDEO_BYTES 6000
#endif

namespace {

int WriteVideo(long bytes) {
  std::ofstream out("video.flv", std::ios::binary | std::ios::trunc);
  out << std::string(static_cast<size_t>(bytes), 'v');
  return out.good() ? 0 : 1;
}

#ifdef QUENLO_VIDEO_COPY
// From the copied php folder of the work folder, its current folder.
int CopyVideo() {
  std::ifstream in("php\\h264.flv", std::ios::binary);
  std::ofstream out("video.flv", std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  return in && out.good() ? 0 : 1;
}
#endif

#ifdef QUENLO_PROGRESS
// The status a running download reports, in the current folder (the work
// folder), where Quenlo watches for it.
int ReportProgress() {
  const std::string status = "hds_status.txt";
  {
    std::ofstream out(status + ".tmp", std::ios::binary | std::ios::trunc);
    out << "hds-status 1\nstate running\nstream vod\nfragments 3 10\nbytes 3145728\n"
           "elapsed 3000\nspeed 1048576\nmedia 12000\n";
  }
  std::rename((status + ".tmp").c_str(), status.c_str());
  std::this_thread::sleep_for(std::chrono::minutes(1));
  return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef QUENLO_VIDEO_COPY
  return CopyVideo();
#endif
#ifdef QUENLO_PROGRESS
  return ReportProgress();
#endif
  if (argc < 2) return WriteVideo(QUENLO_VIDEO_BYTES);
  const std::string command = argv[1];
  if (command == "sleep") {
    std::this_thread::sleep_for(std::chrono::minutes(1));
    return 0;
  }
  if (command == "hold") {
    std::this_thread::sleep_for(std::chrono::hours(2));
    return 0;
  }
  if (command == "exit" && argc > 2) return std::atoi(argv[2]);
  if (command == "video" && argc > 2) return WriteVideo(std::atol(argv[2]));
  return WriteVideo(QUENLO_VIDEO_BYTES);
}
