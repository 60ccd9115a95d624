#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/ansi_text.h"
#include "platform/linux/proc_stat.h"
#include "platform/linux/unique_fd.h"
#include "platform/process_snapshot.h"

namespace platform {
namespace {

// The kernel keeps at most 15 bytes of the name (TASK_COMM_LEN - 1).
constexpr size_t kCommCut = 15;

// Reads a small /proc file of one process, relative to the open /proc folder.
// Returns the byte count, or -1 with errno set.
ssize_t ReadProcFile(int proc_fd, const char* path, char* buffer, size_t size) {
  const UniqueFd fd(openat(proc_fd, path, O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return -1;
  ssize_t n;
  do {
    n = read(fd.get(), buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

// A read that failed because the process has gone, or because its entry is
// not ours to read (it is then not listed), as opposed to a failure of the
// walk itself, such as a full descriptor table.
bool IsGoneOrHidden(int error) {
  return error == ENOENT || error == ESRCH || error == EACCES || error == EPERM;
}

std::string_view BaseName(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A name cut at 15 bytes is completed from argv[0] or the exe link, but only
// when that name begins with the cut one: a process may have rewritten its
// argv[0], and the exe link of a program started through a link names the
// link's target.
// Sets failed when a read fails for another reason than the process's end.
std::string CompleteName(int proc_fd, std::string_view pid, std::string_view comm, bool& failed) {
  char buffer[4096];
  std::string path = std::string(pid) + "/cmdline";
  ssize_t n = ReadProcFile(proc_fd, path.c_str(), buffer, sizeof buffer);
  if (n < 0 && !IsGoneOrHidden(errno)) failed = true;
  if (n > 0) {
    std::string_view argv0(buffer, strnlen(buffer, n));
    std::string_view name = BaseName(argv0);
    if (name.size() > comm.size() && name.substr(0, comm.size()) == comm) return std::string(name);
  }
  path = std::string(pid) + "/exe";
  n = readlinkat(proc_fd, path.c_str(), buffer, sizeof buffer);
  if (n < 0 && !IsGoneOrHidden(errno)) failed = true;
  if (n > 0) {
    std::string_view target(buffer, n);
    constexpr std::string_view kDeleted = " (deleted)";
    if (target.ends_with(kDeleted)) target.remove_suffix(kDeleted.size());
    std::string_view name = BaseName(target);
    if (name.size() > comm.size() && name.substr(0, comm.size()) == comm) return std::string(name);
  }
  return std::string(comm);
}

bool IsPid(const char* name) {
  if (*name == '\0') return false;
  for (; *name; ++name)
    if (*name < '0' || *name > '9') return false;
  return true;
}

// Reads one process's stat; false when it has gone, is a zombie, or the file
// does not parse, and also when the read failed for another reason, which
// then sets failed.
bool ReadStat(int proc_fd, std::string_view pid, StatFields& fields, char* buffer, size_t size,
              bool& failed) {
  char path[32];
  std::string_view suffix = "/stat";
  if (pid.size() + suffix.size() + 1 > sizeof path) return false;
  pid.copy(path, pid.size());
  suffix.copy(path + pid.size(), suffix.size());
  path[pid.size() + suffix.size()] = '\0';
  ssize_t n = ReadProcFile(proc_fd, path, buffer, size);
  if (n < 0 && !IsGoneOrHidden(errno)) failed = true;
  if (n <= 0 || !ParseStat(std::string_view(buffer, n), fields)) return false;
  // Z: ended but not reaped; X: being torn down. Neither is running.
  return fields.state != 'Z' && fields.state != 'X';
}

}  // namespace

// A walk over /proc: one small read of each process's stat (whose start time
// is in clock ticks after boot), more only for a name that the kernel cut
// short. Zombies, ended but not yet reaped, are passed over.
struct ProcessSnapshot::Walk {
  UniqueFd proc;
  DIR* dir = nullptr;
  bool failed = false;

  ~Walk() {
    if (dir != nullptr) closedir(dir);
  }
};

ProcessSnapshot::ProcessSnapshot() : walk_(std::make_unique<Walk>()) {
  walk_->failed = true;
  walk_->proc.Reset(open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!walk_->proc.valid()) return;
  // The directory stream gets its own descriptor, so that proc stays ours.
  UniqueFd dir_fd(fcntl(walk_->proc.get(), F_DUPFD_CLOEXEC, 0));
  if (!dir_fd.valid()) return;
  walk_->dir = fdopendir(dir_fd.get());
  if (walk_->dir != nullptr) (void)dir_fd.Release();  // the stream owns it now
  walk_->failed = walk_->dir == nullptr;
}

ProcessSnapshot::~ProcessSnapshot() = default;

bool ProcessSnapshot::IsValid() const { return walk_->dir != nullptr; }

bool ProcessSnapshot::Failed() const { return walk_->failed; }

bool ProcessSnapshot::Next(ProcessEntry& entry) {
  if (walk_->dir == nullptr || walk_->failed) return false;
  char buffer[1024];
  // readdir reports both the end and an error by nullptr; errno tells them
  // apart, so it must be clear beforehand.
  errno = 0;
  while (dirent* d = readdir(walk_->dir)) {
    if (!IsPid(d->d_name)) continue;
    std::string_view pid(d->d_name);
    StatFields fields;
    bool ok = ReadStat(walk_->proc.get(), pid, fields, buffer, sizeof buffer, walk_->failed);
    if (walk_->failed) return false;
    errno = 0;
    if (!ok) continue;
    std::uint32_t id = 0;
    std::from_chars(pid.data(), pid.data() + pid.size(), id);
    entry.pid = id;
    entry.start_time = fields.start_time;
    // The kernel gives a process's /proc folder the process's effective uid.
    struct stat st;
    entry.owned_by_current_user =
        fstatat(walk_->proc.get(), d->d_name, &st, 0) == 0 && st.st_uid == geteuid();
    if (fields.comm.size() == kCommCut) {
      entry.exe_name = Utf8ToAnsi(CompleteName(walk_->proc.get(), pid, fields.comm, walk_->failed));
      if (walk_->failed) return false;
    } else {
      entry.exe_name = Utf8ToAnsi(fields.comm);
    }
    return true;
  }
  if (errno != 0) walk_->failed = true;
  return false;
}

bool KillProcess(const ProcessEntry& entry) {
  if (entry.pid == 0) return false;
  const UniqueFd pidfd(static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(entry.pid), 0)));
  if (!pidfd.valid()) return false;
  // The pidfd pins whichever process holds the pid now. If that process still
  // has the start time of the listed one, it is the listed one.
  const UniqueFd proc(open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!proc.valid()) return false;
  char buffer[1024];
  const std::string pid = std::to_string(entry.pid);
  StatFields fields;
  bool failed = false;
  if (!ReadStat(proc.get(), pid, fields, buffer, sizeof buffer, failed) ||
      fields.start_time != entry.start_time)
    return false;
  return syscall(SYS_pidfd_send_signal, pidfd.get(), SIGKILL, nullptr, 0) == 0;
}

}  // namespace platform
