#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Helpers for tests that work on real processes (folders: temp_folder.h).
namespace testing_support {

// Sets (or, with nullptr, removes) an environment variable for a scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string old_value_;
  bool had_value_ = false;
};

// Makes a folder (native) the current one for a scope.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::string& folder);
  ~ScopedCurrentFolder();
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  std::string old_folder_;
};

// Polls the condition until it holds or the limit passes; the limit only
// stops a broken test from hanging, no timing is asserted.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

// A program on PATH, as a full native path; empty when there is none.
std::string FindOnPath(const std::string& name);

// Starts the program (native path) with the arguments, argv[0] included.
// Returns the pid, or -1.
int StartProcess(const std::string& path, const std::vector<std::string>& argv);

// Ends one of our children by pid and reaps it.
void KillAndReap(int pid);

// A child of ours that has ended and is left unreaped; ReapZombie ends that.
int MakeZombie();
void ReapZombie(int pid);

// The pids whose parent is this process, zombies included.
std::vector<int> ChildrenOfThisProcess();

// The state letter of /proc/<pid>/stat, or 0 when the process has gone.
char ProcessState(int pid);

// True while the process runs: listed and not a zombie.
bool IsAlive(int pid);

// The owner's uid and the permission bits of a path (links not followed).
struct Ownership {
  unsigned uid = 0;
  unsigned mode = 0;
  bool is_link = false;
};
Ownership OwnershipOf(const std::string& path);
unsigned CurrentUid();

// The arguments (argv[0] first) of a running process, from /proc.
std::vector<std::string> CommandLineOf(int pid);

// Waits until the process list shows the started process as the program
// that argv names, with these arguments: a start returns before the new
// program has replaced the starter's name and arguments there. False when
// that never comes.
bool WaitUntilRunningAs(int pid, const std::vector<std::string>& argv);

// Where the record_args fixture program is built.
std::string RecordArgsProgram();

// What record_args wrote: one record per run, in order.
struct ArgsRecord {
  std::string cwd;
  std::vector<std::string> argv;
};
std::vector<ArgsRecord> ReadArgsRecords(const std::string& file);

}  // namespace testing_support
