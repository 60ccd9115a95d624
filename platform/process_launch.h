#pragma once

#include <string>
#include <string_view>
#include <vector>

// Starting programs without a shell, as the system's process creation does.
namespace platform {

// The show commands of the Windows calls. Only hiding is promised: a hidden
// program is started without a console (or terminal) of its own or of the
// caller's, and its standard input and output lead nowhere. Every other
// command starts it on the caller's console; where a program has a window,
// the OS may place it as the command asks.
enum ShowCommand : int {
  kSwHide = 0,
  kSwShowNormal = 1,
  kSwShowMinimized = 2,
  kSwShowMaximized = 3,
  kSwShowNoActivate = 4,
  kSwMinimize = 6,
  kSwShowNa = 8,
};

// A started child process, like a process handle. A child that is still
// running when its ChildProcess ends runs on undisturbed, and what is left of
// it once it ends is cleaned up without anyone waiting for it.
class ChildProcess {
 public:
  ChildProcess() = default;
  explicit ChildProcess(int pid) : pid_(pid) {}
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // False when the start failed.
  [[nodiscard]] bool IsValid() const { return pid_ > 0; }
  int pid() const { return pid_; }

  // Blocks until the child ends and returns its exit code (128 + signal
  // number when the system ended it, -1 when there is no child).
  int Wait();

 private:
  void Release();
  int pid_ = -1;
};

struct SpawnOptions {
  ShowCommand show = kSwShowNormal;
  std::string working_folder;  // the OS's own path form; empty: the caller's current folder
};

// The stand-in for creating a process from a Windows command line (ANSI):
// the line is taken apart and its program found as the system does
// (SearchOrder::kProgramFolderFirst); a ".bat" or ".cmd" file runs in the
// batch interpreter, a program of its own. Invalid result for a blank line, a
// program that cannot be found or started, or an argument that is not ANSI
// text.
ChildProcess CreateProcessFromCommandLine(std::string_view command_line,
                                          const SpawnOptions& options = {});

// Waits until the started program has set itself up and waits for the user's
// input, for at most `timeout_ms` milliseconds; returns at once for an
// invalid child or a program that takes no such input. Its outcome is not
// reported: a caller that needs the program's end waits for that instead.
void WaitForInputIdle(const ChildProcess& child, int timeout_ms);

// The process list's name of what runs a batch file (a ".bat" or ".cmd"
// started as a program): it runs while the batch's commands do.
std::string BatchInterpreterProcessName();

}  // namespace platform
