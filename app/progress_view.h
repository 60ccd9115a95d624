#pragma once

#include <string>

// What the progress display beside the status text shows: the bar and the
// figures next to it, in ANSI.
struct ProgressView {
  int percent = 0;       // 0 to 100; -1 for a live stream, which has no end to measure
  std::string bar_text;  // "42%", or a live stream's recorded time "1:23"
  std::string figures;   // fragments, megabytes, speed, time left (or recorded time)
};
