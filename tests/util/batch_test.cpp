/*
 * Runs batch files through RunCommandLine in a temporary current folder and checks what is
 * actually started. A helper program is linked in under tools or php and records its arguments and
 * working folder to the file named by RECORD_ARGS_FILE, so each test can read back the argv that a
 * line produced. The first test shows that lines run without a shell: quotes are removed, doubled
 * percent signs become one, variables expand whatever their case, and operators such as && or >
 * are passed on as plain arguments.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"
#include "tests/support/test_processes.h"
#include "util/ansi.h"
#include "util/launch.h"
#include "util/process_by_name.h"

namespace {

namespace fs = std::filesystem;
using testing_support::WaitUntil;
using Args = std::vector<std::string>;

class BatchTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.Native().string() + "/" + name; }

  testing_support::TempFolder folder_;
  // Makes the temporary folder current for the whole test, so the relative paths inside the batch
  // files resolve there; it is declared after folder_, so it is built after the folder exists and
  // undone before the folder is removed.
  testing_support::ScopedCurrentFolder current_{folder_.Native().string()};
};

TEST_F(BatchTest, RunsEachCommandLineWithoutAShell) {
  const std::string record = Path("record.txt");
  testing_support::ScopedEnv record_env("RECORD_ARGS_FILE", record.c_str());
  testing_support::ScopedEnv batch_var("QUENLO_BATCH_VAR", "from-env");
  fs::create_directories(Path("tools"));
  fs::create_symlink(testing_support::RecordArgsProgram(), Path("tools/rec.exe"));
  fs::create_directories(Path("data"));
  testing_support::WriteText(Path("data/file.txt"), "x");
  testing_support::WriteText(Path("run.bat"),
                             "@echo off\r\n"
                             "rem \"tools\\rec\" skipped\r\n"
                             ":: \"tools\\rec\" skipped\r\n"
                             "   \r\n"
                             "REM skipped too\r\n"
                             "\"tools\\rec\" \"data\\file.txt\" a%%20b %quenlo_batch_var% " +
                                 util::Ansi("中文") +
                                 " x;y && z >out sub\\missing\\p data\r\n"
                                 "tools\\rec last");  // no line end after the last line

  // The name has no .bat, yet run.bat is found. The echo-off line, the rem and :: lines and the
  // blank line start nothing, so exactly two records are expected, and the last line runs even
  // though it has no line end.
  ASSERT_TRUE(RunCommandLine("run", true, 1));
  std::vector<testing_support::ArgsRecord> runs = testing_support::ReadArgsRecords(record);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].cwd, folder_.Native().string());
  // Only the program's own path gains .exe and has its backslashes turned into slashes; later
  // arguments such as sub\missing\p keep their backslashes.
  EXPECT_EQ(runs[0].argv, (Args{"tools/rec.exe", "data/file.txt", "a%20b", "from-env", "中文",
                                "x;y", "&&", "z", ">out", "sub\\missing\\p", "data"}));
  EXPECT_EQ(runs[1].argv, (Args{"tools/rec.exe", "last"}));
  // >out was passed on as text, so no redirection created the file.
  EXPECT_FALSE(fs::exists(Path("out")));
}

TEST_F(BatchTest, RunsTheDownloadLineAsPhpExeAndReturnsAtOnce) {
  const std::string php = testing_support::FindOnPath("php");
  if (php.empty()) GTEST_SKIP() << "no php on PATH";
  if (IsProcessRunning("php.exe")) GTEST_SKIP() << "a php.exe runs already";
  fs::create_directories(Path("php"));
  fs::create_symlink(php, Path("php/php.exe"));
  testing_support::WriteText(Path("php/adobehds.php"),
                             "<?php file_put_contents('args.txt', implode(\"\\n\", $argv));\n"
                             "$end = time() + 60;\n"
                             "while (!file_exists('stop') && is_dir('.') && time() < $end)\n"
                             "  usleep(5000);\n");
  testing_support::WriteText(
      Path("hds.bat"),
      "\"php\\php\" \"php\\adobehds.php\" --manifest \"http://x/a%%20b.f4m\" --delete");

  // This call returns while the script is still waiting for the stop file, so the test polls for
  // args.txt instead of expecting it at once.
  ASSERT_TRUE(RunCommandLine("hds.bat", false, 1));
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(Path("args.txt")); }));
  // The interpreter is found by its name, which is why the test skips when another php.exe is
  // already running.
  const int pid = static_cast<int>(FindProcessIdByName("php.exe"));
  ASSERT_NE(pid, 0);
  EXPECT_EQ(
      testing_support::CommandLineOf(pid),
      (Args{"php/php.exe", "php/adobehds.php", "--manifest", "http://x/a%20b.f4m", "--delete"}));

  // Creating stop ends the script's wait loop; the loop also ends after 60 seconds or once the
  // folder is gone, so the interpreter cannot outlive a failed test for long.
  testing_support::WriteText(Path("stop"), "");
  EXPECT_TRUE(WaitUntil([] { return !IsProcessRunning("php.exe"); }));
  // The interpreter, a child of ours that nobody waited for, is reaped too.
  EXPECT_TRUE(WaitUntil([] { return testing_support::ChildrenOfThisProcess().empty(); }));
}

}  // namespace
