#include "platform/process_snapshot.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// The process's creation time, which tells it apart from a later process
// that got the same identifier; 0 when it cannot be read.
std::uint64_t CreationTime(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

// The user that a process runs as, as a security identifier; empty when it
// cannot be read.
std::string UserOf(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
  UniqueHandle owned(token);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::string buffer(size, '\0');
  if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
  PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  return std::string(static_cast<const char*>(sid), GetLengthSid(sid));
}

const std::string& CurrentUser() {
  static const std::string user = UserOf(GetCurrentProcess());
  return user;
}

}  // namespace

struct ProcessSnapshot::Walk {
  UniqueHandle snapshot;
  bool started = false;
};

ProcessSnapshot::ProcessSnapshot() : walk_(std::make_unique<Walk>()) {
  walk_->snapshot.Reset(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
}

ProcessSnapshot::~ProcessSnapshot() = default;

bool ProcessSnapshot::IsValid() const { return walk_->snapshot.valid(); }

// The system's snapshot is taken whole at once: only a snapshot that could
// not be taken fails.
bool ProcessSnapshot::Failed() const { return !IsValid(); }

bool ProcessSnapshot::Next(ProcessEntry& entry) {
  if (!IsValid()) return false;
  PROCESSENTRY32 process = {};
  process.dwSize = sizeof process;
  const BOOL found = walk_->started ? Process32Next(walk_->snapshot.get(), &process)
                                    : Process32First(walk_->snapshot.get(), &process);
  walk_->started = true;
  if (!found) return false;
  entry.pid = process.th32ProcessID;
  entry.exe_name = process.szExeFile;
  UniqueHandle opened(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.pid));
  entry.start_time = opened.valid() ? CreationTime(opened.get()) : 0;
  const std::string user = opened.valid() ? UserOf(opened.get()) : std::string();
  entry.owned_by_current_user = !user.empty() && user == CurrentUser();
  return true;
}

bool KillProcess(const ProcessEntry& entry) {
  if (entry.pid == 0) return false;
  UniqueHandle process(
      OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.pid));
  if (!process.valid()) return false;
  // The identifier may by now belong to a later process: one whose creation
  // time cannot be read, then or now, is not known to be the one listed, and
  // is left alone.
  const std::uint64_t created = CreationTime(process.get());
  if (entry.start_time == 0 || created == 0 || created != entry.start_time) return false;
  return TerminateProcess(process.get(), 0) != FALSE;
}

}  // namespace platform
