#include "util/launch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "platform/linux/native_path.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_processes.h"
#include "util/ansi.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ArgsRecord;
using testing_support::ReadArgsRecords;
using testing_support::WaitUntil;
using Args = std::vector<std::string>;

// Each test works in a fresh current folder; record_args writes what it got
// into record.txt there.
class RunCommandLineTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.Native().string() + "/" + name; }
  std::string Windows(const std::string& native) const { return platform::FromNativePath(native); }
  std::vector<ArgsRecord> Records() const { return ReadArgsRecords(record_file_); }
  void LinkRecorder(const std::string& name) {
    fs::create_directories(fs::path(Path(name)).parent_path());
    fs::create_symlink(testing_support::RecordArgsProgram(), Path(name));
  }
  // The arguments of the one run recorded, argv[0] first; empty if not one.
  Args RunAndRecord(const std::string& command_line) {
    fs::remove(record_file_);
    if (!RunCommandLine(command_line, true)) return {"<not started>"};
    std::vector<ArgsRecord> records = Records();
    return records.size() == 1 ? records[0].argv : Args{};
  }

  testing_support::TempFolder folder_;
  testing_support::ScopedCurrentFolder current_{folder_.Native().string()};
  const std::string record_file_ = Path("record.txt");
  testing_support::ScopedEnv record_env_{"RECORD_ARGS_FILE", record_file_.c_str()};
};

TEST_F(RunCommandLineTest, ReportsOnlyWhetherTheProcessWasCreated) {
  EXPECT_FALSE(RunCommandLine(""));
  EXPECT_FALSE(RunCommandLine("   "));
  EXPECT_FALSE(RunCommandLine("quenlo_no_such_program arg"));
  EXPECT_FALSE(RunCommandLine("missing\\folder\\prog.exe"));
  EXPECT_FALSE(RunCommandLine("record.txt"));  // exists, but is no program
  // A program that fails at once was still created.
  EXPECT_TRUE(RunCommandLine("false", true));
  EXPECT_TRUE(RunCommandLine("false", false, 1));
}

TEST_F(RunCommandLineTest, WithWaitReturnsOnlyAfterTheProgramEnded) {
  // Children of earlier tests have been reaped by now.
  ASSERT_TRUE(WaitUntil([] { return testing_support::ChildrenOfThisProcess().empty(); }));
  const std::string hold = Path("hold");
  testing_support::ScopedEnv hold_env("RECORD_ARGS_HOLD", hold.c_str());
  std::future<bool> run = std::async(std::launch::async, [this] {
    return RunCommandLine(Windows(testing_support::RecordArgsProgram()), true);
  });
  // The program has started and cannot end before `hold` exists.
  ASSERT_TRUE(WaitUntil([&] { return !Records().empty(); }));
  EXPECT_EQ(run.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  std::ofstream(hold).put('x');
  EXPECT_TRUE(run.get());
  // Waited for, so already reaped.
  EXPECT_TRUE(testing_support::ChildrenOfThisProcess().empty());
  EXPECT_EQ(Records().size(), 1u);
}

TEST_F(RunCommandLineTest, WithoutWaitReturnsWhileTheProgramRunsAndLeavesNoZombie) {
  // Children of earlier tests have been reaped by now.
  ASSERT_TRUE(WaitUntil([] { return testing_support::ChildrenOfThisProcess().empty(); }));
  const std::string hold = Path("hold");
  testing_support::ScopedEnv hold_env("RECORD_ARGS_HOLD", hold.c_str());
  ASSERT_TRUE(RunCommandLine(Windows(testing_support::RecordArgsProgram()), false, 0));

  std::vector<int> children = testing_support::ChildrenOfThisProcess();
  ASSERT_EQ(children.size(), 1u);
  EXPECT_TRUE(testing_support::IsAlive(children[0]));  // it cannot end before `hold` exists

  std::ofstream(hold).put('x');
  // Reaped in the background: gone entirely, not left as a zombie.
  EXPECT_TRUE(WaitUntil([] { return testing_support::ChildrenOfThisProcess().empty(); }));
  EXPECT_EQ(Records().size(), 1u);
}

TEST_F(RunCommandLineTest, SplitsTheArgumentsByTheWindowsRules) {
  const std::string program = "\"" + Windows(testing_support::RecordArgsProgram()) + "\"";
  struct Case {
    std::string arguments;
    Args expected;
  } cases[] = {
      {R"(a "b c"  d)", {"a", "b c", "d"}},
      {R"(x\"y "q\\" z\w)", {R"(x"y)", R"(q\)", R"(z\w)"}},
      {R"(a\\\"b "" end)", {R"(a\"b)", "", "end"}},
      {"x;y && z | $HOME `id`", {"x;y", "&&", "z", "|", "$HOME", "`id`"}},
      {util::Ansi("中文 \"乗 x\""), {"中文", "乗 x"}},  // ANSI in, UTF-8 out
  };
  for (const Case& c : cases) {
    Args argv = RunAndRecord(program + " " + c.arguments);
    ASSERT_FALSE(argv.empty()) << c.arguments;
    EXPECT_EQ(Args(argv.begin() + 1, argv.end()), c.expected) << c.arguments;
  }
}

TEST_F(RunCommandLineTest, FindsTheProgramAsTheSystemDoes) {
  LinkRecorder("rec.exe");
  LinkRecorder("tools/rec.exe");
  LinkRecorder("my tools/rec.exe");
  const std::string folder = Windows(folder_.Native().string());
  struct Case {
    std::string command_line;
    Args expected;
  } cases[] = {
      // Beside the running program (the test's own folder).
      {"record_args one", {"record_args", "one"}},
      // In the current folder, ".exe" added.
      {"rec one", {"rec.exe", "one"}},
      // A folder is taken as given, relative to the current folder.
      {"tools\\rec one", {"tools/rec.exe", "one"}},
      {"\"tools\\rec.exe\" one", {"tools/rec.exe", "one"}},
      // Unquoted, with a space in the path: the longer reading is found.
      {folder + "\\my tools\\rec.exe one",
       {folder_.Native().string() + "/my tools/rec.exe", "one"}},
  };
  for (const Case& c : cases) EXPECT_EQ(RunAndRecord(c.command_line), c.expected) << c.command_line;
}

TEST_F(RunCommandLineTest, ShellExecuteStartsAProgramInTheGivenFolder) {
  LinkRecorder("rec.exe");
  fs::create_directory(Path("work"));
  ShellExecuteOperation(4, "rec.exe", "p \"q r\"", Windows(Path("work")), 1);
  ASSERT_TRUE(WaitUntil([&] { return !Records().empty(); }));
  EXPECT_EQ(Records()[0].cwd, Path("work"));
  EXPECT_EQ(Records()[0].argv, (Args{"rec.exe", "p", "q r"}));
  EXPECT_TRUE(WaitUntil([] { return testing_support::ChildrenOfThisProcess().empty(); }));
}

}  // namespace
