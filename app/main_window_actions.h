#pragma once

#include <functional>

class JobPaths;

// What the main window runs for each of its buttons, menu items, ticks and
// events. The window knows no command: the composition root fills this table.
// An empty action does nothing.
struct MainWindowActions {
  std::function<void()> start_normal;    // StartNormalButton
  std::function<void()> start_advanced;  // StartAdvancedButton
  std::function<void()> stop;            // StopButton
  std::function<void()> contact;         // ContactButton
  std::function<void()> instructions;    // InstructionsMenuItem
  std::function<void()> sniff_tool;      // SniffToolMenuItem
  std::function<void()> about;           // AboutMenuItem
  std::function<void()> poll_tick;       // each tick of PollTimer
  std::function<void()> closing;         // the will-be-destroyed event
};

// The commands of app/, bound to the job's paths, which must outlive the
// table. Both windowing builds (Qt and Win32) take their table from here.
MainWindowActions CommandActions(const JobPaths& paths);
