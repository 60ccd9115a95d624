// Started by the Windows tests in place of real programs, under any name.
//   stand_in sleep          sleeps for a minute (a process to find and end)
//   stand_in hold           sleeps for two hours (keeps Wine's services up)
//   stand_in exit <code>    ends with the code
//   stand_in video <bytes>  writes a video of that size into the current folder
// Anything else (no arguments, or the downloader's own) writes the video of
// its build-time size: the end-to-end tests ship it as php.exe.
#include <chrono>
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

}  // namespace

int main(int argc, char** argv) {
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
