#include "platform/process_snapshot.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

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

// A sleep started through a link, so that the kernel names it after the link.
int StartSleepAs(const TempFolder& folder, const std::string& name) {
  fs::path link = folder.Native() / name;
  fs::create_symlink(testing_support::FindOnPath("sleep"), link);
  return testing_support::StartProcess(link.string(), {link.string(), "600"});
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
  // Try it as another user: a child that drops to "nobody" when we are root.
  pid_t tester = fork();
  if (tester == 0) {
    if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
    _exit(platform::KillProcess(entry_) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(tester, &status, 0), tester);
  if (geteuid() != 0) {
    // Not root: our own child may be signalled, so try pid 1 instead.
    std::optional<platform::ProcessEntry> init = EntryOf(1);
    ASSERT_TRUE(init.has_value());
    EXPECT_FALSE(platform::KillProcess(*init));
  } else {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_TRUE(testing_support::IsAlive(pid_));
}

}  // namespace
