/*
 * Checks how GetSpecialFolder maps folder codes to Windows-form paths, mostly for the temp folder.
 * Each temp case builds its folders inside a fresh TempFolder and sets TMPDIR through a ScopedEnv.
 * The answer must end in exactly one backslash and map back to the same native bytes. A shared,
 * sticky TMPDIR or a missing one leads to a private temp-<uid> folder with mode 0700.
 */
#include "util/folder_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/linux/native_path.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_processes.h"
#include "util/directory_tree.h"

namespace {

namespace fs = std::filesystem;

TEST(GetSpecialFolder, UnknownCodesGiveEmptyText) {
  for (int code : {-1, 0, 12, 100}) EXPECT_EQ(GetSpecialFolder(code), "") << code;
}

// Trailing "/" or "//" in TMPDIR must collapse to the same single backslash. A name whose last
// byte equals the backslash byte must still receive its own separator.
TEST(GetSpecialFolder, TempFolderHonoursTmpdirWithExactlyOneBackslash) {
  testing_support::TempFolder folder;
  // 乗 ends in the byte 0x5C in code page 936, which is no separator.
  const std::string cheng = folder.Native().string() + "/乗";
  fs::create_directory(cheng);
  const std::string expected_plain = platform::FromNativePath(folder.Native().string()) + "\\";
  const std::string expected_cheng = platform::FromNativePath(cheng) + "\\";
  struct Case {
    std::string tmpdir, expected;
  } cases[] = {
      {folder.Native().string(), expected_plain},
      {folder.Native().string() + "/", expected_plain},
      {folder.Native().string() + "//", expected_plain},
      {cheng, expected_cheng},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so each case runs with only its own TMPDIR value.
    testing_support::ScopedEnv tmpdir("TMPDIR", c.tmpdir.c_str());
    EXPECT_EQ(GetSpecialFolder(kFolderTemp), c.expected) << c.tmpdir;
  }
}

TEST(GetSpecialFolder, SharedTmpdirGetsAPrivateFolderInside) {
  testing_support::TempFolder folder;
  const std::string shared = folder.Native().string() + "/shared";
  fs::create_directory(shared);
  // All permissions plus the sticky bit make the folder look shared, so the function is expected
  // to create temp-<uid> inside it rather than use it directly.
  fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
  testing_support::ScopedEnv tmpdir("TMPDIR", shared.c_str());
  const std::string uid = std::to_string(testing_support::CurrentUid());
  EXPECT_EQ(GetSpecialFolder(kFolderTemp),
            platform::FromNativePath(shared) + "\\temp-" + uid + "\\");
  EXPECT_EQ(testing_support::OwnershipOf(shared + "/temp-" + uid).mode, 0700u);
}

TEST(GetSpecialFolder, TempFolderWithoutTmpdirIsPrivateToTheUser) {
  testing_support::TempFolder folder;
  const std::string missing = folder.Native().string() + "/missing";
  // The null pointer stands for an unset TMPDIR, and the missing path for one naming no folder;
  // both fall back to /tmp.
  for (const char* unset_or_missing : {static_cast<const char*>(nullptr), missing.c_str()}) {
    testing_support::ScopedEnv tmpdir("TMPDIR", unset_or_missing);
    const std::string temp = GetSpecialFolder(kFolderTemp);
    const std::string uid = std::to_string(testing_support::CurrentUid());
    ASSERT_EQ(temp, "\\tmp\\temp-" + uid + "\\");
    testing_support::Ownership owner = testing_support::OwnershipOf("/tmp/temp-" + uid);
    // The fallback must be a real directory owned by the current user and open to them alone.
    EXPECT_FALSE(owner.is_link);
    EXPECT_EQ(owner.uid, testing_support::CurrentUid());
    EXPECT_EQ(owner.mode, 0700u);
  }
  // The fallback never creates the folder that TMPDIR named.
  EXPECT_FALSE(fs::exists(missing));
}

TEST(GetSpecialFolder, WorkFolderStaysInATmpdirWhoseNameIsNotUtf8) {
  testing_support::TempFolder folder;
  for (const char* name : {"priv\xE9", "priv\xE9\xE9", "priv\x81", "priv\\x"}) {
    const std::string tmp = folder.Native().string() + "/" + name;
    fs::create_directory(tmp);
    fs::permissions(tmp, fs::perms::owner_all);
    testing_support::ScopedEnv tmpdir("TMPDIR", tmp.c_str());
    // The returned Windows-form path must convert back to the same bytes, or hds_tmp would appear
    // elsewhere; success shows as 1.
    ASSERT_EQ(MakeDirectoryTree(GetSpecialFolder(kFolderTemp) + "hds_tmp"), 1) << name;
    EXPECT_TRUE(fs::is_directory(tmp + "/hds_tmp")) << name;
    // Nothing lands beside the folder that the path names.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Native()), {}), 1) << name;
    // Removing the folder keeps the entry count at 1 for the next name.
    fs::remove_all(tmp);
  }
}

}  // namespace
