#pragma once

#include <string>
#include <string_view>
#include <vector>

// Starting programs without a shell, as the system's process creation does.
namespace platform {

// The show commands of the Windows calls. Programs on Linux have no console
// window to place, so only hiding has an effect: a hidden program gets no
// terminal (a session of its own, with stdin, stdout and stderr on
// /dev/null). Every other command starts it with the caller's terminal.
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
// running when its ChildProcess ends is reaped in the background by a thread
// that waits for that pid only, so no zombie is left behind and other
// waiters (such as QProcess) are not disturbed.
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
  // when a signal ended it, -1 when there is no child).
  int Wait();

 private:
  void Release();
  int pid_ = -1;
};

struct SpawnOptions {
  ShowCommand show = kSwShowNormal;
  std::string working_folder;  // native; empty: the caller's current folder
};

// Starts the program file (native path, not searched) with the UTF-8
// arguments; argv[0] included. No file descriptor beyond stdin, stdout and
// stderr is handed down. Invalid result when the program cannot be started.
ChildProcess SpawnProgram(const std::string& path, const std::vector<std::string>& argv,
                          const SpawnOptions& options = {});

// The stand-in for creating a process from a Windows command line (ANSI):
// the line is taken apart and its program found as the system does
// (SearchOrder::kProgramFolderFirst); a ".bat" or ".cmd" file runs in the
// batch interpreter, a program of its own. Invalid result for a blank line, a
// program that cannot be found or started, or an argument that is not ANSI
// text.
ChildProcess CreateProcessFromCommandLine(std::string_view command_line,
                                          const SpawnOptions& options = {});

// Starts a program already found (native path) for the ANSI name it was
// asked for, with the ANSI argument text split by the Windows rules; a batch
// file runs in the batch interpreter, with the arguments as its parameters.
ChildProcess StartFoundProgram(std::string_view name, const std::string& found,
                               std::string_view arguments, const SpawnOptions& options);

}  // namespace platform
