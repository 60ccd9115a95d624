#include "platform/process_snapshot.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/descriptor_filler.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_processes.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

std::optional<platform::ProcessEntry> EntryOf(int pid) {
  platform::ProcessSnapshot snapshot;
  platform::ProcessEntry entry;
  while (snapshot.Next(entry))
    if (entry.pid == static_cast<std::uint32_t>(pid)) return entry;
  return std::nullopt;
}

// The numbers of a "Name:\tn n n n" line of /proc/<pid>/status; empty when
// the process or the line is not there.
std::vector<std::string> StatusField(const std::string& pid, const std::string& name) {
  std::ifstream status("/proc/" + pid + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name + ":", 0) != 0) continue;
    std::istringstream values(line.substr(name.size() + 1));
    std::vector<std::string> fields;
    for (std::string value; values >> value;) fields.push_back(value);
    return fields;
  }
  return {};
}

// CAP_KILL in the effective set lets this process signal any other.
bool MaySignalAnyProcess() {
  const std::vector<std::string> caps = StatusField("self", "CapEff");
  constexpr unsigned long long kCapKill = 1ull << 5;
  return caps.empty() || (std::stoull(caps[0], nullptr, 16) & kCapKill) != 0;
}

// A process of root, which kill(2) refuses to a process of another user
// without CAP_KILL. Root's own processes are asked for because no namespace
// of an ordinary user can hold them, where it might have that right.
std::optional<platform::ProcessEntry> ProcessOfRoot() {
  platform::ProcessSnapshot snapshot;
  platform::ProcessEntry entry;
  while (snapshot.Next(entry)) {
    const std::vector<std::string> uids = StatusField(std::to_string(entry.pid), "Uid");
    // Real, effective, saved and file system uid: the real and saved count.
    if (uids.size() >= 3 && uids[0] == "0" && uids[2] == "0") return entry;
  }
  return std::nullopt;
}

// A sleep started through a link, so that the kernel names it after the link.
int StartSleepAs(const TempFolder& folder, const std::string& name) {
  fs::path link = folder.Native() / name;
  fs::create_symlink(testing_support::FindOnPath("sleep"), link);
  const std::vector<std::string> argv = {link.string(), "600"};
  const int pid = testing_support::StartProcess(link.string(), argv);
  EXPECT_TRUE(testing_support::WaitUntilRunningAs(pid, argv)) << name;
  return pid;
}

TEST(ProcessSnapshot, ListsLiveProcessesWithTheirFullNameButNoZombies) {
  TempFolder folder;
  // Longer than the 15 bytes the kernel keeps.
  const std::string long_name = "quenlo_snapshot_long_name.exe";
  int live = StartSleepAs(folder, long_name);
  ASSERT_GT(live, 0);
  int zombie = testing_support::MakeZombie();
  ASSERT_EQ(testing_support::ProcessState(zombie), 'Z');

  std::optional<platform::ProcessEntry> entry = EntryOf(live);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->exe_name, long_name);
  EXPECT_NE(entry->start_time, 0u);
  EXPECT_FALSE(EntryOf(zombie).has_value());
  EXPECT_TRUE(EntryOf(getpid()).has_value());

  testing_support::ReapZombie(zombie);
  testing_support::KillAndReap(live);
}

TEST(ProcessSnapshot, AWalkThatCannotReadIsAFailureNotAnEmptyList) {
  {
    platform::ProcessSnapshot whole;
    platform::ProcessEntry entry;
    while (whole.Next(entry)) {
    }
    EXPECT_FALSE(whole.Failed());
  }
  // No descriptor for /proc, none for its listing, none for a process's entry.
  for (int left : {0, 1, 2}) {
    SCOPED_TRACE(left);
    testing_support::DescriptorFiller filler(left);
    ASSERT_TRUE(filler.Filled());
    platform::ProcessSnapshot snapshot;
    platform::ProcessEntry entry;
    const bool listed = snapshot.Next(entry);
    const bool failed = snapshot.Failed();
    EXPECT_FALSE(listed);
    EXPECT_TRUE(failed);
  }
}

// A sleep of ours, listed; ended by its pid at the end unless a test reaped it.
class KillProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    pid_ = StartSleepAs(folder_, "quenlo_kill_me");
    ASSERT_GT(pid_, 0);
    std::optional<platform::ProcessEntry> entry = EntryOf(pid_);
    ASSERT_TRUE(entry.has_value());
    entry_ = *entry;
  }
  void TearDown() override { testing_support::KillAndReap(pid_); }

  TempFolder folder_;
  int pid_ = -1;
  platform::ProcessEntry entry_;
};

TEST_F(KillProcess, EndsTheListedProcessOnlyWhileItIsTheSameOne) {
  // An entry whose start time differs stands for an earlier process that
  // held the same pid: it is left alone.
  platform::ProcessEntry stale = entry_;
  stale.start_time += 1;
  EXPECT_FALSE(platform::KillProcess(stale));
  EXPECT_TRUE(testing_support::IsAlive(pid_));

  EXPECT_TRUE(platform::KillProcess(entry_));
  int status = 0;
  ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
  pid_ = -1;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_FALSE(platform::KillProcess(entry_));  // gone
}

TEST_F(KillProcess, FailsForAProcessThisUserMayNotSignal) {
  if (geteuid() != 0) {
    // Not root: no process of another user can be started, so one of root
    // that runs already is tried, only when the system is sure to refuse.
    if (MaySignalAnyProcess()) GTEST_SKIP() << "this user may signal every process";
    std::optional<platform::ProcessEntry> other = ProcessOfRoot();
    if (!other) GTEST_SKIP() << "no process of root runs here";
    EXPECT_FALSE(platform::KillProcess(*other));
    EXPECT_TRUE(testing_support::IsAlive(static_cast<int>(other->pid)));
    return;
  }
  // Root: our own sleep, tried by a child that drops to "nobody".
  pid_t tester = fork();
  if (tester == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    _exit(platform::KillProcess(entry_) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(tester, &status, 0), tester);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(testing_support::IsAlive(pid_));
}

}  // namespace
