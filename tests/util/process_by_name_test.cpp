/*
 * Checks finding, testing for and ending processes by their executable name. The fixture starts
 * sleep under chosen names through symlinks in a temp folder and records each pid in started_.
 * TearDown ends and reaps every pid in started_, whatever the test did with them. SetUp skips the
 * test when a process with one of the names already runs, because lookups are system-wide.
 * Matching is case-insensitive unless asked otherwise, covers only whole names and sees only the
 * user's own processes.
 */
#include "util/process_by_name.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/descriptor_filler.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_processes.h"
#include "util/ansi.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CommandLineOf;
using testing_support::IsAlive;
using testing_support::WaitUntil;

// Processes named by links to sleep; every one is ended by its pid at the end.
class ProcessByName : public ::testing::Test {
 protected:
  void SetUp() override {
    // These names are global: a process of the same name that is not ours
    // could be ended by the test.
    for (const char* name : {"php.exe", "工具.exe"})
      if (IsProcessRunning(util::Ansi(name))) GTEST_SKIP() << name << " runs already";
  }
  void TearDown() override {
    for (int pid : started_) testing_support::KillAndReap(pid);
  }

  // An existing link is reused, so the same name can run twice. The pid goes into started_ before
  // the wait, so TearDown ends it even if the wait fails.
  int StartAs(const std::string& utf8_name) {
    fs::path link = folder_.Native() / utf8_name;
    if (!fs::exists(link)) fs::create_symlink(testing_support::FindOnPath("sleep"), link);
    const std::vector<std::string> argv = {link.string(), "600"};
    int pid = testing_support::StartProcess(link.string(), argv);
    started_.push_back(pid);
    EXPECT_TRUE(testing_support::WaitUntilRunningAs(pid, argv)) << utf8_name;
    return pid;
  }

  testing_support::TempFolder folder_;
  std::vector<int> started_;
};

TEST_F(ProcessByName, TerminateEndsOnlyTheFirstListedProcessPerCall) {
  int one = StartAs("php.exe");
  int two = StartAs("php.exe");
  ASSERT_GT(one, 0);
  ASSERT_GT(two, 0);
  // Which of the two same-named processes is listed first is not known in advance, so the test
  // asks and derives the other.
  const int first = static_cast<int>(FindProcessIdByName("php.exe"));
  ASSERT_TRUE(first == one || first == two);
  const int second = first == one ? two : one;

  // Each call ends just one match, and later calls keep returning true while a match is left.
  EXPECT_TRUE(TerminateProcessByName("php.exe"));
  EXPECT_TRUE(WaitUntil([&] { return !IsAlive(first); }));
  EXPECT_TRUE(IsAlive(second));
  EXPECT_TRUE(IsProcessRunning("php.exe"));

  EXPECT_TRUE(TerminateProcessByName("php.exe"));
  EXPECT_TRUE(WaitUntil([&] { return !IsAlive(second); }));
  EXPECT_FALSE(IsProcessRunning("php.exe"));
  EXPECT_EQ(FindProcessIdByName("php.exe"), 0u);
  EXPECT_FALSE(TerminateProcessByName("php.exe"));
}

TEST_F(ProcessByName, PresenceTellsAnUnreadableProcessListFromAnEmptyOne) {
  EXPECT_EQ(GetProcessPresence("php.exe"), ProcessPresence::kAbsent);
  ASSERT_GT(StartAs("php.exe"), 0);
  EXPECT_EQ(GetProcessPresence("PHP.EXE"), ProcessPresence::kRunning);
  // For each value of left, the filler occupies descriptors so the process list cannot be read.
  // GetProcessPresence then reports kUnknown, while IsProcessRunning collapses that case to false.
  for (int left : {0, 2}) {
    testing_support::DescriptorFiller filler(left);
    ASSERT_TRUE(filler.Filled());
    // Both are read while the filler is still alive.
    const ProcessPresence presence = GetProcessPresence("php.exe");
    const bool running = IsProcessRunning("php.exe");
    EXPECT_EQ(presence, ProcessPresence::kUnknown) << left;
    EXPECT_FALSE(running) << left;
  }
}

TEST_F(ProcessByName, MatchesByTheFoldingRule) {
  // 丄 is 81 41 in code page 936: its second byte is the letter 'A'.
  const std::string shang = util::Ansi("丄");
  // Fixes the encoding the later byte-level cases depend on.
  ASSERT_EQ(shang, "\x81\x41");
  const int php = StartAs("php.exe");
  const int tool = StartAs("工具.exe");
  StartAs("丄.exe");
  StartAs("quenlo_long_process_name.exe");  // past the 15 bytes the kernel keeps

  struct Case {
    std::string name;
    bool case_sensitive;
    bool found;
  } cases[] = {
      {"php.exe", false, true},
      {"PHP.EXE", false, true},
      {"pHp.ExE", false, true},
      {"PHP.EXE", true, false},
      {"php.exe", true, true},
      {util::Ansi("工具.exe"), true, true},
      {util::Ansi("工具.EXE"), false, true},
      {shang + ".EXE", false, true},
      {"\x81\x61.exe", false, false},  // the second byte is not folded
      {"quenlo_long_process_name.exe", false, true},
      {"php.ex", false, false},  // part of a name is no match
      {"hp.exe", false, false},
      {"", false, false},
      {"folder\\php.exe", false, false},
      {"/folder/php.exe", false, false},
  };
  // Folding applies only to single-byte letters, not to the trail byte of a double-byte character.
  // A name longer than the kernel keeps still matches in full, while a part of a name, an empty
  // name or a path never match.
  for (const Case& c : cases)
    EXPECT_EQ(IsProcessRunning(c.name, c.case_sensitive), c.found) << c.name;

  EXPECT_EQ(FindProcessIdByName(util::Ansi("工具.exe")), static_cast<std::uint32_t>(tool));
  EXPECT_EQ(FindProcessIdByName("PHP.EXE"), static_cast<std::uint32_t>(php));
  // With case sensitivity on, a wrongly cased name finds no pid and gives 0.
  EXPECT_EQ(FindProcessIdByName("PHP.EXE", true), 0u);

  // Names that match nothing end nothing.
  EXPECT_FALSE(TerminateProcessByName(""));
  EXPECT_FALSE(TerminateProcessByName("folder\\php.exe"));
  EXPECT_FALSE(TerminateProcessByName("PHP.EXE", true));
  // None of the names that matched nothing ended a process.
  for (int pid : started_) EXPECT_TRUE(IsAlive(pid));
}

TEST_F(ProcessByName, LooksOnlyAtTheUsersOwnProcesses) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can start a process as another user";
  // Another user's php.exe, started first so that it is listed first. The
  // user "nobody" must reach the link, so the folder lets others pass.
  fs::permissions(folder_.Native(), fs::perms(0711));
  const fs::path link = folder_.Native() / "php.exe";
  fs::create_symlink(testing_support::FindOnPath("sleep"), link);
  const std::string path = link.string();
  // Built before the fork, so the child only has to call execv.
  char* const argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("600"), nullptr};
  constexpr uid_t kNobody = 65534;
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    // Groups and gid are dropped before uid, because afterwards the process can no longer change
    // them. Any failure ends the child with 127 through _exit, so it never runs the test's own
    // code.
    if (setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0)
      execv(argv[0], argv);
    _exit(127);
  }
  // Recorded so TearDown also ends the other user's process.
  started_.push_back(other);
  const std::vector<std::string> started_as = {path, "600"};
  // The wait ends either when the child has died or when it shows the expected command line.
  ASSERT_TRUE(WaitUntil([&] { return !IsAlive(other) || CommandLineOf(other) == started_as; }));
  if (!IsAlive(other)) GTEST_SKIP() << "nobody cannot run the link in " << folder_.Native();

  // Although another user's php.exe runs, it is invisible here: not found, pid 0, and nothing
  // ended.
  EXPECT_FALSE(IsProcessRunning("php.exe"));
  EXPECT_EQ(FindProcessIdByName("php.exe"), 0u);
  EXPECT_FALSE(TerminateProcessByName("php.exe"));

  const int own = StartAs("php.exe");
  ASSERT_GT(own, 0);
  EXPECT_EQ(FindProcessIdByName("php.exe"), static_cast<std::uint32_t>(own));
  EXPECT_TRUE(TerminateProcessByName("php.exe"));
  EXPECT_TRUE(WaitUntil([&] { return !IsAlive(own); }));
  // Ending by name hit only the user's own process.
  EXPECT_TRUE(IsAlive(other));
}

}  // namespace
