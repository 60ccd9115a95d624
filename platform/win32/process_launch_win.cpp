#include <map>
#include <mutex>

#include "platform/process_launch.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// A ChildProcess carries only the identifier; the process handle that keeps
// the identifier from being reused lives here until the child is waited for
// or released.
class ChildHandles {
 public:
  void Add(int pid, HANDLE handle) {
    std::lock_guard lock(mutex_);
    handles_[pid] = handle;
  }
  // The handle stays owned here; valid while the child's ChildProcess lives.
  HANDLE Find(int pid) {
    std::lock_guard lock(mutex_);
    const auto found = handles_.find(pid);
    return found == handles_.end() ? nullptr : found->second;
  }
  HANDLE Take(int pid) {
    std::lock_guard lock(mutex_);
    const auto found = handles_.find(pid);
    if (found == handles_.end()) return nullptr;
    HANDLE handle = found->second;
    handles_.erase(found);
    return handle;
  }

 private:
  std::mutex mutex_;
  std::map<int, HANDLE> handles_;
};

ChildHandles& Children() {
  static ChildHandles children;
  return children;
}

ChildProcess Start(const char* application, std::string command_line, const SpawnOptions& options) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(options.show);
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA(application, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      options.working_folder.empty() ? nullptr : options.working_folder.c_str(),
                      &startup, &info))
    return {};
  CloseHandle(info.hThread);
  const int pid = static_cast<int>(info.dwProcessId);
  Children().Add(pid, info.hProcess);
  return ChildProcess(pid);
}

}  // namespace

int ChildProcess::Wait() {
  if (pid_ <= 0) return -1;
  UniqueHandle process(Children().Take(pid_));
  pid_ = -1;
  if (!process.valid()) return -1;
  WaitForSingleObject(process.get(), INFINITE);
  DWORD code = 0;
  if (!GetExitCodeProcess(process.get(), &code)) return -1;
  return static_cast<int>(code);
}

void ChildProcess::Release() {
  if (pid_ <= 0) return;
  // Windows leaves no zombie behind: closing the handle is all there is.
  UniqueHandle process(Children().Take(pid_));
  pid_ = -1;
}

ChildProcess CreateProcessFromCommandLine(std::string_view command_line,
                                          const SpawnOptions& options) {
  // The system takes the line apart and finds the program itself (the
  // program's folder, the current folder, the system folders, then PATH); a
  // batch file runs in the command interpreter.
  if (command_line.find_first_not_of(" \t") == std::string_view::npos) return {};
  return Start(nullptr, std::string(command_line), options);
}

void WaitForInputIdle(const ChildProcess& child, int timeout_ms) {
  if (!child.IsValid()) return;
  HANDLE process = Children().Find(child.pid());
  // A console program has no input queue: the system call returns at once.
  if (process != nullptr) ::WaitForInputIdle(process, static_cast<DWORD>(timeout_ms));
}

std::string BatchInterpreterProcessName() { return "cmd.exe"; }

}  // namespace platform
