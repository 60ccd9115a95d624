/*
 * Tests MakeDirectoryTree and CopyDirectoryTree, which take Windows-style backslash paths in the
 * code-page encoding. MakeDirectoryTree answers -1 for blank text or on failure, 0 when the folder
 * already exists and 1 when it created levels; on failure it removes the topmost level it made.
 * CopyDirectoryTree creates a missing target, copies linked files as plain files, keeps
 * permissions and calls the installed message pump as it works, and one test uses the pump to
 * watch the order of that work.
 */
#include "util/directory_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/ansi_text.h"
#include "tests/support/temp_folder.h"
#include "util/message_pump.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::TempFolder;
using testing_support::WriteText;

TEST(MakeDirectoryTree, BlankTextGivesMinusOne) {
  // Text made only of spaces, single-byte or two-byte in any mix, counts as blank just as empty
  // text does.
  for (const char* blank : {"", " ", "\xA1\xA1", "  \xA1\xA1 \xA1\xA1"})
    EXPECT_EQ(MakeDirectoryTree(blank), -1) << "'" << blank << "'";
}

TEST(MakeDirectoryTree, ExistingFolderGivesZero) {
  TempFolder folder;
  fs::create_directory(folder.Native("here"));
  EXPECT_EQ(MakeDirectoryTree(folder.Path("here")), 0);
  // A trailing backslash does not change the answer.
  EXPECT_EQ(MakeDirectoryTree(folder.Path("here") + "\\"), 0);
}

TEST(MakeDirectoryTree, CreatesTheMissingLevels) {
  // 乗 is 81 5C in code page 936: its trail byte must not split the path.
  const std::string biao = platform::Utf8ToAnsi("乗");
  struct Case {
    std::string relative;  // in Windows form
    const char* native;    // the deepest level that must exist afterwards
  };
  const Case cases[] = {
      {"a\\b\\c", "a/b/c"},
      {"a\\b\\c\\", "a/b/c"},
      {biao + "\\x", "乗/x"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    // One call builds every missing level; each case uses a fresh folder, so levels left by an
    // earlier case cannot turn a 1 into a 0.
    EXPECT_EQ(MakeDirectoryTree(folder.Path() + "\\" + c.relative), 1) << c.native;
    EXPECT_TRUE(fs::is_directory(folder.Native(c.native))) << c.native;
  }
}

TEST(MakeDirectoryTree, LevelThatIsAFileFailsAndStays) {
  TempFolder folder;
  WriteText(folder.Native("file"), "keep me");
  // A file standing where a folder is needed makes the call fail, and the file is neither replaced
  // nor truncated.
  EXPECT_EQ(MakeDirectoryTree(folder.Path("file") + "\\x\\y"), -1);
  EXPECT_TRUE(fs::is_regular_file(folder.Native("file")));
  EXPECT_EQ(ReadText(folder.Native("file")), "keep me");
}

TEST(MakeDirectoryTree, FailureBelowRollsBackTheTopmostCreatedLevel) {
  TempFolder folder;
  fs::create_directory(folder.Native("existing"));
  const std::string too_long(300, 'n');  // beyond the 255 bytes a name may have
  // new and deeper are created before the overlong name fails; the rollback removes new, the
  // topmost level this call made, while existing was there before and stays.
  EXPECT_EQ(MakeDirectoryTree(folder.Path("existing") + "\\new\\deeper\\" + too_long), -1);
  EXPECT_TRUE(fs::is_directory(folder.Native("existing")));
  EXPECT_FALSE(fs::exists(folder.Native("existing/new")));
}

class CopyDirectoryTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The source holds a plain file, a dot file, a dot folder, an executable with set permissions,
    // a relative link to a.txt and two nested levels, so each kind of entry can be checked on its
    // own.
    fs::create_directories(source_.Native("sub/deeper"));
    fs::create_directories(source_.Native(".git/objects"));
    WriteText(source_.Native("a.txt"), "a");
    WriteText(source_.Native(".hidden"), "h");
    WriteText(source_.Native("php.exe"), "#!/bin/sh\n");
    fs::permissions(source_.Native("php.exe"), fs::perms::owner_all | fs::perms::group_read);
    fs::create_symlink("a.txt", source_.Native("link.txt"));
    WriteText(source_.Native("sub/b.txt"), "b");
    WriteText(source_.Native("sub/deeper/c.txt"), "c");
    WriteText(source_.Native(".git/objects/o"), "o");
  }
  // The pump is global, so it is cleared after each test; otherwise it could fire later into a
  // lambda whose captures no longer exist.
  void TearDown() override { SetMessagePump(nullptr); }

  int CountFiles(const fs::path& root) {
    int files = 0;
    // Counts regular files only and gives 0 before the target exists, since the pump can run
    // before anything has been created.
    if (fs::exists(root))
      for (const auto& e : fs::recursive_directory_iterator(root)) files += e.is_regular_file();
    return files;
  }

  TempFolder source_;
  TempFolder target_;
};

TEST_F(CopyDirectoryTreeTest, CopiesIntoAMissingTargetAndSkipsDotFolders) {
  const fs::path copy = target_.Native("new/parent/copy");
  std::vector<int> files_at_pump;
  SetMessagePump([&] { files_at_pump.push_back(CountFiles(copy)); });

  // Traced: the four root files give 1 to 4, the pump before sub gives 4, b.txt gives 5, the pump
  // before deeper gives 5 and c.txt gives 6; .git adds no pump, so skipped folders are passed over
  // without one.
  CopyDirectoryTree(source_.Path(), target_.Path("new/parent/copy"));

  for (const char* name : {"a.txt", ".hidden", "sub/b.txt", "sub/deeper/c.txt"})
    EXPECT_EQ(ReadText(copy / name), ReadText(source_.Native(name))) << name;
  EXPECT_FALSE(fs::exists(copy / ".git"));
  EXPECT_FALSE(fs::is_symlink(copy / "link.txt"));
  EXPECT_EQ(ReadText(copy / "link.txt"), "a");
  EXPECT_EQ(fs::status(copy / "php.exe").permissions(),
            fs::perms::owner_all | fs::perms::group_read);
  // A pump after each file and before each sub-folder; a folder's own files
  // come before its sub-folders.
  EXPECT_EQ(files_at_pump, (std::vector<int>{1, 2, 3, 4, 4, 5, 5, 6}));
}

TEST_F(CopyDirectoryTreeTest, OverwritesFilesOfAnExistingTarget) {
  WriteText(target_.Native("a.txt"), "old");
  WriteText(target_.Native("extra.txt"), "extra");
  // Both paths are given with a trailing backslash, and a file that exists only in the target,
  // extra.txt, is kept.
  CopyDirectoryTree(source_.Path() + "\\", target_.Path() + "\\");
  EXPECT_EQ(ReadText(target_.Native("a.txt")), "a");
  EXPECT_EQ(ReadText(target_.Native("extra.txt")), "extra");
  EXPECT_EQ(ReadText(target_.Native("sub/deeper/c.txt")), "c");
}

TEST_F(CopyDirectoryTreeTest, MissingSourceLeavesAnEmptyTarget) {
  // Even with no source, the target folder is still created.
  CopyDirectoryTree(source_.Path("missing"), target_.Path("copy"));
  EXPECT_TRUE(fs::is_directory(target_.Native("copy")));
  EXPECT_TRUE(fs::is_empty(target_.Native("copy")));
}

}  // namespace
