/*
 * Checks SplitProgramPath and InitProgramLocation. SplitProgramPath must cut at the last real
 * backslash, skipping trail bytes of double-byte characters. InitProgramLocation must record the
 * running executable's folder and name and make that folder current.
 */
#include "util/program_location.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/linux/native_path.h"
#include "util/ansi.h"

namespace {

TEST(SplitProgramPath, SplitsAtTheTrueLastBackslash) {
  // 乗 is 81 5C in code page 936: its second byte is no separator.
  const std::string cheng = util::Ansi("乗");
  ASSERT_EQ(cheng[1], '\\');
  struct Case {
    std::string path, run_dir, exe_name;
  } cases[] = {
      {"C:\\x\\y\\prog.exe", "C:\\x\\y", "prog.exe"},
      {"C:\\prog.exe", "C:", "prog.exe"},
      {"prog.exe", "", "prog.exe"},
      {"C:\\" + cheng + "\\prog.exe", "C:\\" + cheng, "prog.exe"},
      {"C:\\x\\" + cheng + cheng, "C:\\x", cheng + cheng},
  };
  for (const Case& c : cases) {
    // The "stale" start values show that both outputs are always overwritten, with run_dir empty
    // when there is no separator.
    std::string run_dir = "stale", exe_name = "stale";
    SplitProgramPath(c.path, run_dir, exe_name);
    EXPECT_EQ(run_dir, c.run_dir) << c.path;
    EXPECT_EQ(exe_name, c.exe_name) << c.path;
  }
}

TEST(InitProgramLocation, RecordsTheProgramsFolderAndMakesItCurrent) {
  const std::filesystem::path before = std::filesystem::current_path();
  // Starting from "/" means the check below passes only if InitProgramLocation changed the folder;
  // the last line restores it for later tests.
  std::filesystem::current_path("/");
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");

  InitProgramLocation();
  EXPECT_EQ(GetRunDirectory(), platform::FromNativePath(exe.parent_path().string()));
  EXPECT_EQ(GetExecutableName(), exe.filename().string());
  EXPECT_EQ(std::filesystem::current_path(), exe.parent_path());
  std::filesystem::current_path(before);
}

}  // namespace
