#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "platform/command_line.h"
#include "platform/linux/batch_interpreter.h"
#include "platform/linux/process_spawn.h"
#include "platform/linux/program_search.h"
#include "platform/process_launch.h"

namespace platform {
namespace {

int WaitForPid(int pid) {
  int status = 0;
  int rc;
  do {
    rc = waitpid(pid, &status, 0);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) return -1;  // ECHILD: someone set SIGCHLD to be ignored
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

int ChildProcess::Wait() {
  if (pid_ <= 0) return -1;
  int code = WaitForPid(pid_);
  pid_ = -1;
  return code;
}

void ChildProcess::Release() {
  if (pid_ <= 0) return;
  int pid = pid_;
  pid_ = -1;
  // Nobody waits for this child: a thread of its own reaps it when it ends.
  // The thread waits for that pid only, so other waiters (such as QProcess)
  // are not disturbed and no zombie is left behind.
  // If no thread can be made, the child stays a zombie until we exit.
  try {
    std::thread([pid] { WaitForPid(pid); }).detach();
  } catch (...) {
  }
}

ChildProcess CreateProcessFromCommandLine(std::string_view command_line,
                                          const SpawnOptions& options) {
  for (const ProgramCandidate& candidate : ProgramCandidates(command_line)) {
    std::string found =
        FindRunnable(ProgramSearchPaths(candidate.program, SearchOrder::kProgramFolderFirst));
    if (!found.empty()) return StartFoundProgram(candidate.program, found, candidate.rest, options);
  }
  return {};
}

// A Linux program has no input queue that becomes idle, so there is nothing
// to wait for: the call returns at once, well inside any bound.
void WaitForInputIdle(const ChildProcess&, int) {}

std::string BatchInterpreterProcessName() { return kBatchInterpreterName; }

}  // namespace platform
