/*
 * Linux helpers for process tests: environment and current-folder changes undone by destructors,
 * polling with a limit, spawning and reaping children, and reads of /proc. ProcessState underlies
 * IsAlive and MakeZombie; CommandLineOf underlies WaitUntilRunningAs.
 */
#include "tests/support/test_processes.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace testing_support {

// The old value is copied before setenv may change it; a null value unsets the variable.
ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* old = getenv(name)) {
    had_value_ = true;
    old_value_ = old;
  }
  if (value != nullptr)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (had_value_)
    setenv(name_.c_str(), old_value_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedCurrentFolder::ScopedCurrentFolder(const std::string& folder)
    : old_folder_(fs::current_path().string()) {
  fs::current_path(folder);
}

// Errors are ignored, so the destructor does not throw when the old folder is gone.
ScopedCurrentFolder::~ScopedCurrentFolder() {
  std::error_code ignored;
  fs::current_path(old_folder_, ignored);
}

// The condition is checked first, then every 5 ms, until the limit passes.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string FindOnPath(const std::string& name) {
  const char* path = getenv("PATH");
  // Without PATH, /usr/bin then /bin are searched; empty entries are skipped, and no match gives
  // an empty string.
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = dir + "/" + name;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// The child inherits this environment; a failed spawn gives -1.
int StartProcess(const std::string& path, const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, args.data(), environ) != 0) return -1;
  return pid;
}

// Waiting after the kill reaps the child; pids of 0 or below, such as StartProcess's -1, are
// ignored.
void KillAndReap(int pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The child exits at once and stays unreaped until ReapZombie.
int MakeZombie() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  WaitUntil([pid] { return ProcessState(pid) == 'Z'; });
  return pid;
}

void ReapZombie(int pid) { waitpid(pid, nullptr, 0); }

// The name in parentheses may hold ')' or spaces, so the state sits two past the last ')': "12 (a)
// b) S 1" gives S; no file gives 0.
char ProcessState(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

bool IsAlive(int pid) {
  char state = ProcessState(pid);
  return state != 0 && state != 'Z' && state != 'X';
}

std::vector<int> ChildrenOfThisProcess() {
  std::vector<int> children;
  const std::string self = std::to_string(getpid());
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Only numeric entries are processes; one gone before reading has no ')' and is skipped.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    std::string state, ppid;
    fields >> state >> ppid;
    if (ppid == self) children.push_back(std::stoi(name));
  }
  return children;
}

Ownership OwnershipOf(const std::string& path) {
  struct stat st {};
  // lstat reports a link itself; failure gives a default Ownership.
  if (lstat(path.c_str(), &st) != 0) return {};
  return {static_cast<unsigned>(st.st_uid), static_cast<unsigned>(st.st_mode & 07777),
          S_ISLNK(st.st_mode)};
}

unsigned CurrentUid() { return geteuid(); }

// Arguments end in NUL bytes; an ended process gives an empty list.
std::vector<std::string> CommandLineOf(int pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
  std::vector<std::string> args;
  std::string arg;
  while (std::getline(file, arg, '\0')) args.push_back(arg);
  return args;
}

bool WaitUntilRunningAs(int pid, const std::vector<std::string>& argv) {
  // The kernel keeps the first 15 bytes of the file name the program was
  // started by.
  const std::string comm = fs::path(argv.at(0)).filename().string().substr(0, 15);
  const std::string comm_file = "/proc/" + std::to_string(pid) + "/comm";
  return WaitUntil([&] {
    std::ifstream file(comm_file);
    std::string shown;
    std::getline(file, shown);
    return shown == comm && CommandLineOf(pid) == argv;
  });
}

std::string RecordArgsProgram() { return QUENLO_BUILD_DIR "/tests/record_args"; }

std::vector<ArgsRecord> ReadArgsRecords(const std::string& file) {
  std::ifstream in(file);
  std::vector<ArgsRecord> records;
  std::string line;
  while (std::getline(in, line)) {
    // Each cwd line starts a record and each arg line joins the latest; arg lines before any cwd
    // are dropped.
    if (line.rfind("cwd ", 0) == 0) records.push_back({line.substr(4), {}});
    if (line.rfind("arg ", 0) == 0 && !records.empty())
      records.back().argv.push_back(line.substr(4));
  }
  return records;
}

}  // namespace testing_support
