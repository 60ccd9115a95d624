// Processes on the Windows API: the snapshot and termination by name, the
// command-line start with its program search, batch files in the command
// interpreter, and the runner tolvex.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/file_system.h"
#include "platform/process_launch.h"
#include "platform/process_snapshot.h"
#include "tests/support/win32/windows_test.h"
#include "util/launch.h"
#include "util/process_by_name.h"
#include "util/program_location.h"

namespace {

using namespace testing_support;

// The folder that holds the test programs (the stand-in and tolvex's build).
std::string TestsFolder() {
  InitProgramLocation();
  return GetRunDirectory();
}

std::string StandIn() { return TestsFolder() + "\\" QUENLO_STAND_IN; }

class Processes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        platform::CopyFile(StandIn(), folder_.Path("php.exe"), platform::ExistingTarget::kFail));
  }
  void TearDown() override {
    while (TerminateProcessByName("php.exe")) {
    }
  }
  WinTempFolder folder_;
};

TEST_F(Processes, FindsAndEndsOnlyTheFirstOfAName) {
  const std::string php = "\"" + folder_.Path("php.exe") + "\" sleep";
  ASSERT_TRUE(RunCommandLine(php));
  ASSERT_TRUE(RunCommandLine(php));
  ASSERT_TRUE(WaitUntil([] { return FindProcessIdByName("php.exe") != 0; }));
  EXPECT_TRUE(IsProcessRunning("PHP.EXE"));
  EXPECT_FALSE(IsProcessRunning("PHP.EXE", /*caseSensitive=*/true));
  EXPECT_FALSE(IsProcessRunning(folder_.Path("php.exe")));  // a name never holds a folder

  EXPECT_TRUE(TerminateProcessByName("Php.exe"));
  EXPECT_TRUE(IsProcessRunning("php.exe"));  // the second one runs on
  EXPECT_TRUE(TerminateProcessByName("php.exe"));
  EXPECT_TRUE(WaitUntil([] { return !IsProcessRunning("php.exe"); }));
  EXPECT_FALSE(TerminateProcessByName("php.exe"));
}

// The first listed process of that name, or an entry with pid 0.
platform::ProcessEntry FirstListed(const std::string& name) {
  platform::ProcessSnapshot snapshot;
  platform::ProcessEntry entry;
  while (snapshot.Next(entry))
    if (_stricmp(entry.exe_name.c_str(), name.c_str()) == 0) return entry;
  return {};
}

TEST_F(Processes, EndsOnlyAProcessWhoseIdentityIsChecked) {
  ASSERT_TRUE(RunCommandLine("\"" + folder_.Path("php.exe") + "\" sleep"));
  ASSERT_TRUE(WaitUntil([] { return FirstListed("php.exe").pid != 0; }));
  const platform::ProcessEntry listed = FirstListed("php.exe");
  ASSERT_NE(listed.start_time, 0u);
  // A creation time that could not be read, or another one: the identifier
  // may belong to a later process, which is left alone.
  for (const std::uint64_t start_time : {std::uint64_t{0}, listed.start_time + 1}) {
    platform::ProcessEntry unsure = listed;
    unsure.start_time = start_time;
    EXPECT_FALSE(platform::KillProcess(unsure)) << start_time;
    EXPECT_TRUE(IsProcessRunning("php.exe"));
  }
  EXPECT_TRUE(platform::KillProcess(listed));
  EXPECT_TRUE(WaitUntil([] { return !IsProcessRunning("php.exe"); }));
}

TEST_F(Processes, RunsACommandLineAndWaitsWhenAsked) {
  platform::ChildProcess child =
      platform::CreateProcessFromCommandLine("\"" + folder_.Path("php.exe") + "\" exit 7", {});
  ASSERT_TRUE(child.IsValid());
  EXPECT_EQ(child.Wait(), 7);

  EXPECT_FALSE(RunCommandLine(""));
  EXPECT_FALSE(RunCommandLine(folder_.Path("missing.exe")));
  // Waiting: the video is there when the call returns.
  testing_support::ScopedCurrentFolder here(folder_.Path());
  EXPECT_TRUE(RunCommandLine("php.exe video 12", /*wait=*/true, 1));
  EXPECT_EQ(ReadText(folder_.Path("video.flv")).size(), 12u);
}

TEST_F(Processes, TheRunnerStartsItsBatchHiddenInTheCommandInterpreter) {
  // The download's own road: tolvex.exe in the work folder runs hds.bat
  // beside it, which starts php.exe there.
  ASSERT_TRUE(platform::CopyFile(TestsFolder() + "\\..\\php\\" QUENLO_RUNNER,
                                 folder_.Path("tolvex.exe"), platform::ExistingTarget::kFail));
  WriteText(folder_.Path("hds.bat"), "php.exe video 6000\r\n");
  EXPECT_TRUE(RunCommandLine("\"" + folder_.Path("tolvex.exe") + "\"", false, 1));
  EXPECT_TRUE(WaitUntil([&] { return ReadText(folder_.Path("video.flv")).size() == 6000; }));
  EXPECT_TRUE(WaitUntil([] { return !IsProcessRunning("php.exe"); }));
}

}  // namespace

TEST(Runner, CarriesItsVersionResource) {
  const std::string runner = TestsFolder() + "\\..\\php\\" QUENLO_RUNNER;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(runner.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(runner.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);

  const auto text = [&](const char* name) {
    char* value = nullptr;
    UINT chars = 0;
    const std::string path = std::string("\\StringFileInfo\\080403a8\\") + name;
    if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &chars))
      return std::string("(missing)");
    return std::string(value);
  };
  const std::string description = platform::Utf8ToAnsi("hds批处理运行程序");
  EXPECT_EQ(text("ProductName"), "tolvex");
  EXPECT_EQ(text("CompanyName"), "Zanth");
  EXPECT_EQ(text("FileVersion"), "1.0.0.0");
  EXPECT_EQ(text("ProductVersion"), "1.0.0.0");
  EXPECT_EQ(text("FileDescription"), description);
  EXPECT_EQ(text("Comments"), description);
}
