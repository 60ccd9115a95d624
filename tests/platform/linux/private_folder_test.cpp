/*
 * Tests MakePrivateFolder, which must leave a directory owned by the current user with mode 0700.
 * It must return false for a symbolic link, a folder open to others, or a plain file. OwnershipOf
 * reads the mode and uid back from the file system.
 */
#include "platform/linux/private_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"
#include "tests/support/test_processes.h"

namespace {

namespace fs = std::filesystem;
using testing_support::OwnershipOf;

TEST(MakePrivateFolder, MakesAFolderOnlyTheUserCanEnter) {
  testing_support::TempFolder folder;
  const std::string path = folder.Native().string() + "/private";
  ASSERT_TRUE(platform::MakePrivateFolder(path));
  EXPECT_EQ(OwnershipOf(path).mode, 0700u);
  EXPECT_EQ(OwnershipOf(path).uid, testing_support::CurrentUid());
  // A folder that is already private is accepted again, so the call can be repeated.
  EXPECT_TRUE(platform::MakePrivateFolder(path));  // and accepts it again
}

TEST(MakePrivateFolder, RefusesWhatAnotherUserCouldHavePlanted) {
  testing_support::TempFolder folder;
  const std::string target = folder.Native().string() + "/target";
  fs::create_directory(target);
  fs::permissions(target, fs::perms(0700));

  const std::string link = folder.Native().string() + "/link";
  fs::create_directory_symlink(target, link);
  // The link points at a proper 0700 folder, yet it is refused, so the check applies to the link
  // itself.
  EXPECT_FALSE(platform::MakePrivateFolder(link));

  const std::string open_folder = folder.Native().string() + "/open";
  fs::create_directory(open_folder);
  fs::permissions(open_folder, fs::perms(0755));
  EXPECT_FALSE(platform::MakePrivateFolder(open_folder));
  // A refused folder keeps its mode: it is not tightened.
  EXPECT_EQ(OwnershipOf(open_folder).mode, 0755u);

  const std::string plain_file = folder.Native().string() + "/file";
  { std::ofstream(plain_file) << "x"; }
  EXPECT_FALSE(platform::MakePrivateFolder(plain_file));
}

TEST(MakePrivateFolder, WidensAModeThatTheUmaskNarrowed) {
  testing_support::TempFolder folder;
  const std::string path = folder.Native().string() + "/narrow";
  fs::create_directory(path);
  // Mode 0500 withholds write from the owner; unlike 0755, a mode narrower than 0700 is raised to
  // exactly 0700.
  fs::permissions(path, fs::perms(0500));
  EXPECT_TRUE(platform::MakePrivateFolder(path));
  EXPECT_EQ(OwnershipOf(path).mode, 0700u);
}

}  // namespace
