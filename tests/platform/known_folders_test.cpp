/*
 * Tests GetDownloadFolder against a home folder made for the test. HOME and XDG_CONFIG_HOME are
 * pointed into that folder, each case rewrites user-dirs.dirs before the lookup, and the result is
 * turned back into a native path for comparison.
 */
#include "platform/known_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/linux/native_path.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_processes.h"

namespace {

namespace fs = std::filesystem;

TEST(GetDownloadFolder, TakesTheXdgFolderWhenItExistsElseDownloadsInHome) {
  testing_support::TempFolder home;
  const std::string native = home.Native().string();
  fs::create_directories(native + "/.config");
  fs::create_directory(native + "/下载");
  testing_support::ScopedEnv home_env("HOME", native.c_str());
  testing_support::ScopedEnv config_env("XDG_CONFIG_HOME", (native + "/.config").c_str());
  struct Case {
    const char* user_dirs;  // nullptr: no user-dirs.dirs
    std::string expected;
  } cases[] = {
      {nullptr, native + "/Downloads"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/下载\"\n", native + "/下载"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/missing\"\n", native + "/Downloads"},
  };
  for (const Case& c : cases) {
    // Removing the file first keeps a case from seeing what the previous case wrote.
    fs::remove(native + "/.config/user-dirs.dirs");
    if (c.user_dirs != nullptr) std::ofstream(native + "/.config/user-dirs.dirs") << c.user_dirs;
    // The Downloads fallback is expected even though that folder is never created, while an XDG
    // folder that does not exist is passed over.
    EXPECT_EQ(platform::ToNativePath(platform::GetDownloadFolder()), c.expected)
        << (c.user_dirs ? c.user_dirs : "none");
  }
}

}  // namespace
