/*
 * Tests the util/file_ops helpers IsDirectory, DeleteFilesByPattern, CopyOneFile and MoveOneFile,
 * all of which take Windows-style backslash paths. Each test builds its files in a fresh temporary
 * folder, calls one helper and then compares what is left on disk, checking contents, links and
 * permission bits.
 */
#include "util/file_ops.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::TempFolder;
using testing_support::WriteText;

// Lists every entry under root relative to it, marking folders with a trailing slash, so a
// comparison also shows which subfolders and nested files survived.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    files.insert(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
  return files;
}

TEST(IsDirectory, TellsFoldersFromEverythingElse) {
  TempFolder folder;
  fs::create_directory(folder.Native("sub"));
  WriteText(folder.Native("file"), "f");
  EXPECT_TRUE(IsDirectory(folder.Path("sub")));
  EXPECT_TRUE(IsDirectory(folder.Path("sub") + "\\"));
  EXPECT_FALSE(IsDirectory(folder.Path("file")));
  EXPECT_FALSE(IsDirectory(folder.Path("missing")));
  // Empty text gives false rather than standing for the current folder.
  EXPECT_FALSE(IsDirectory(""));
}

TEST(DeleteFilesByPattern, DeletesOnlyMatchingFilesDirectlyInTheFolder) {
  struct Case {
    bool trailing_backslash;
    std::string pattern;
    std::set<std::string> left;
  };
  const std::set<std::string> folders = {"sub/", "sub/inner.txt", "empty/"};
  // An empty pattern deletes every file directly in the folder, read-only ro.txt included, and
  // *.txt spares only video.flv; in each case subfolders and their files stay untouched.
  const Case cases[] = {
      {false, "", folders},
      {true, "", folders},
      {false, "*.txt", {"sub/", "sub/inner.txt", "empty/", "video.flv"}},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    fs::create_directories(folder.Native("sub"));
    fs::create_directories(folder.Native("empty"));
    WriteText(folder.Native("sub/inner.txt"), "i");
    WriteText(folder.Native("a.txt"), "a");
    WriteText(folder.Native("video.flv"), "v");
    WriteText(folder.Native("ro.txt"), "r");
    // Only the owner may read ro.txt, yet it is still deleted, because removing a file depends on
    // its folder's permissions, not on its own.
    fs::permissions(folder.Native("ro.txt"), fs::perms::owner_read);

    DeleteFilesByPattern(folder.Path() + (c.trailing_backslash ? "\\" : ""), c.pattern);
    EXPECT_EQ(FilesUnder(folder.Native()), c.left) << "pattern '" << c.pattern << "'";
  }
  TempFolder empty;
  // Called on an empty folder with the default pattern, it leaves the folder empty.
  DeleteFilesByPattern(empty.Path());
  EXPECT_TRUE(fs::is_empty(empty.Native()));
}

TEST(CopyOneFile, KeepsTheModeAndFollowsLinks) {
  TempFolder folder;
  WriteText(folder.Native("tool"), "#!/bin/sh\n");
  fs::permissions(folder.Native("tool"), fs::perms::owner_all | fs::perms::group_exec);
  fs::create_symlink("tool", folder.Native("link"));

  // The copy follows the link: it is a regular file with the target's bytes and mode.
  CopyOneFile(folder.Path("link"), folder.Path("copy"));
  EXPECT_FALSE(fs::is_symlink(folder.Native("copy")));
  EXPECT_EQ(ReadText(folder.Native("copy")), "#!/bin/sh\n");
  EXPECT_EQ(fs::status(folder.Native("copy")).permissions(),
            fs::perms::owner_all | fs::perms::group_exec);
}

TEST(CopyOneFile, ReplacesUnlessToldNotToAndNeverHarmsTheSource) {
  TempFolder folder;
  WriteText(folder.Native("source"), "new content");
  WriteText(folder.Native("target"), "old");
  fs::create_symlink("source", folder.Native("alias"));

  // With true as the third argument an existing target is kept; without it, the target is
  // replaced.
  CopyOneFile(folder.Path("source"), folder.Path("target"), true);
  EXPECT_EQ(ReadText(folder.Native("target")), "old");
  CopyOneFile(folder.Path("source"), folder.Path("target"));
  EXPECT_EQ(ReadText(folder.Native("target")), "new content");
  // Onto itself, directly or through a link: refused before anything is truncated.
  CopyOneFile(folder.Path("source"), folder.Path("source"));
  CopyOneFile(folder.Path("source"), folder.Path("alias"));
  EXPECT_EQ(ReadText(folder.Native("source")), "new content");
  // A missing source leaves no target behind.
  CopyOneFile(folder.Path("missing"), folder.Path("fresh"));
  EXPECT_FALSE(fs::exists(folder.Native("fresh")));
}

TEST(MoveOneFile, MovesButNeverReplaces) {
  TempFolder folder;
  WriteText(folder.Native("tolvex.dll"), "runner");
  WriteText(folder.Native("taken"), "taken");

  // The destination exists, so nothing moves and neither file changes.
  MoveOneFile(folder.Path("tolvex.dll"), folder.Path("taken"));
  EXPECT_EQ(ReadText(folder.Native("tolvex.dll")), "runner");
  EXPECT_EQ(ReadText(folder.Native("taken")), "taken");

  MoveOneFile(folder.Path("tolvex.dll"), folder.Path("tolvex.exe"));
  EXPECT_FALSE(fs::exists(folder.Native("tolvex.dll")));
  EXPECT_EQ(ReadText(folder.Native("tolvex.exe")), "runner");
}

TEST(MoveOneFile, MovesAFileToAnotherFileSystem) {
  // /dev/shm is a memory file system on most machines, so a rename from it
  // to the temporary folder crosses file systems.
  const fs::path shm = "/dev/shm";
  if (!fs::is_directory(shm)) GTEST_SKIP() << "no /dev/shm";
  TempFolder folder;
  std::error_code error;
  // The name is taken from the temporary folder's own name, so runs side by side do not share a
  // file in /dev/shm.
  const fs::path source = shm / ("quenlo-move-" + folder.Native().filename().string());
  WriteText(source, "runner");
  // The mode set here is checked after the move, so copying across file systems must keep
  // permission bits too.
  fs::permissions(source, fs::perms::owner_all);

  // FromNativePath turns the native path into the form that MoveOneFile takes.
  MoveOneFile(platform::FromNativePath(source.string()), folder.Path("tolvex.exe"));
  EXPECT_FALSE(fs::exists(source));
  EXPECT_EQ(ReadText(folder.Native("tolvex.exe")), "runner");
  EXPECT_EQ(fs::status(folder.Native("tolvex.exe")).permissions(), fs::perms::owner_all);
  // Removes the source with an error code, so a failed move leaves nothing behind in /dev/shm and
  // does not throw.
  fs::remove(source, error);
}

}  // namespace
