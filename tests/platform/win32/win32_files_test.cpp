// The folder, file and text calls of the system layer, on the Windows API.
#include <gtest/gtest.h>

#include <map>

#include "platform/ansi_text.h"
#include "platform/component_system.h"
#include "platform/directory_search.h"
#include "platform/file_system.h"
#include "platform/known_folders.h"
#include "tests/support/win32/windows_test.h"
#include "util/file_ops.h"
#include "util/folder_lookup.h"

namespace {

using namespace testing_support;

// The code page is asserted first because the expected bytes hold only for code page 936.
TEST(AnsiText, UsesTheSystemCodePage) {
  ASSERT_EQ(GetACP(), 936u) << "the tests expect a Chinese system (LANG=zh_CN.UTF-8 under Wine)";
  const std::string ansi = platform::Utf8ToAnsi("就绪！");
  EXPECT_EQ(ansi, "\xBE\xCD\xD0\xF7\xA3\xA1");
  EXPECT_EQ(platform::AnsiToUtf8(ansi), "就绪！");
  // Bytes that are no valid UTF-8 are kept on the way in.
  EXPECT_EQ(platform::Utf8ToAnsi("a\xFF"
                                 "b"),
            "a\xFF"
            "b");
}

// Keyed by name, so size() counts distinct names and a repeated name keeps its last entry.
std::map<std::string, platform::DirectoryEntry> List(const std::string& pattern) {
  std::map<std::string, platform::DirectoryEntry> found;
  platform::DirectoryEntry entry;
  auto search = platform::DirectorySearch::Start(pattern, &entry);
  for (bool more = search != nullptr; more; more = search->Next(&entry)) found[entry.name] = entry;
  return found;
}

TEST(DirectorySearch, ListsNamesAttributesAndSizes) {
  WinTempFolder folder;
  ASSERT_TRUE(CreateDirectoryA(folder.Path("sub").c_str(), nullptr));
  WriteText(folder.Path("file.txt"), "0123456789");
  WriteText(folder.Path("ro.TXT"), "r");
  SetFileAttributesA(folder.Path("ro.TXT").c_str(), FILE_ATTRIBUTE_READONLY);
  const std::string video = platform::Utf8ToAnsi("视频.flv");
  WriteText(folder.Path(video), "v");

  const auto all = List(folder.Path("*.*"));
  EXPECT_EQ(all.size(), 6u);  // ".", "..", sub, file.txt, ro.TXT, the video
  EXPECT_TRUE(all.count(".") && all.count(".."));
  // Attributes are compared through a mask, so only the bit in question is checked, whatever other
  // bits are set.
  EXPECT_NE(all.at("sub").attributes & platform::kAttributeDirectory, 0u);
  // A folder is listed with size 0.
  EXPECT_EQ(all.at("sub").size, 0);
  EXPECT_EQ(all.at("file.txt").size, 10);
  EXPECT_EQ(all.at("file.txt").attributes & platform::kAttributeDirectory, 0u);
  EXPECT_NE(all.at("ro.TXT").attributes & platform::kAttributeReadOnly, 0u);
  EXPECT_TRUE(all.count(video));

  // Case is ignored; the long name alone counts; a plain name names one entry.
  const auto texts = List(folder.Path("*.txt"));
  // Both file.txt and ro.TXT match "*.txt", because case is ignored.
  EXPECT_EQ(texts.size(), 2u);
  EXPECT_EQ(List(folder.Path("*.tx")).size(), 0u);
  // On Windows even a plain name ignores case, unlike the Linux search.
  EXPECT_EQ(List(folder.Path("FILE.TXT")).size(), 1u);
  EXPECT_EQ(List(folder.Path("*.flv")).count(video), 1u);
  // A wildcard under a missing folder lists nothing.
  EXPECT_TRUE(List(folder.Path("missing\\*.*")).empty());
}

TEST(FileSystem, CopiesMovesAndDeletesLikeTheSystemCalls) {
  WinTempFolder folder;
  WriteText(folder.Path("source"), "new");
  WriteText(folder.Path("target"), "old");
  EXPECT_FALSE(platform::CopyFile(folder.Path("source"), folder.Path("target"),
                                  platform::ExistingTarget::kFail));
  // With kFail an existing target is left as it was.
  EXPECT_EQ(ReadText(folder.Path("target")), "old");
  EXPECT_TRUE(platform::CopyFile(folder.Path("source"), folder.Path("target"),
                                 platform::ExistingTarget::kReplace));
  EXPECT_EQ(ReadText(folder.Path("target")), "new");
  // Copying a file onto itself fails even with kReplace, and the source keeps its text.
  EXPECT_FALSE(platform::CopyFile(folder.Path("source"), folder.Path("source"),
                                  platform::ExistingTarget::kReplace));
  EXPECT_EQ(ReadText(folder.Path("source")), "new");

  // A move never replaces.
  WriteText(folder.Path("tolvex.dll"), "runner");
  // The target exists, so the move is refused and both files stay.
  EXPECT_FALSE(platform::MoveFile(folder.Path("tolvex.dll"), folder.Path("target")));
  EXPECT_TRUE(platform::MoveFile(folder.Path("tolvex.dll"), folder.Path("tolvex.exe")));
  EXPECT_EQ(ReadText(folder.Path("tolvex.exe")), "runner");
  // After a successful move the source name is gone.
  EXPECT_FALSE(Exists(folder.Path("tolvex.dll")));

  // A read-only file is deleted all the same; a folder is not a file.
  SetFileAttributesA(folder.Path("target").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(platform::DeleteFile(folder.Path("target")));
  EXPECT_FALSE(Exists(folder.Path("target")));
  // Deleting a missing file reports failure.
  EXPECT_FALSE(platform::DeleteFile(folder.Path("missing")));
  EXPECT_TRUE(platform::CreateDirectory(folder.Path("made")));
  EXPECT_TRUE(platform::PathIsDirectory(folder.Path("made")));
  EXPECT_FALSE(platform::PathIsDirectory(folder.Path("source")));
  // DeleteFile refuses a folder; only RemoveDirectory takes it away.
  EXPECT_FALSE(platform::DeleteFile(folder.Path("made")));
  EXPECT_TRUE(platform::RemoveDirectory(folder.Path("made")));
}

// Shared by both runs of the next test: the loose files of the folder go, the read-only one
// included, and the subfolder and its file stay.
void ExpectFilesDeletedByPattern() {
  WinTempFolder folder;
  ASSERT_TRUE(CreateDirectoryA(folder.Path("php").c_str(), nullptr));
  WriteText(folder.Path("php\\inner.php"), "i");
  WriteText(folder.Path("video.flv"), "v");
  WriteText(folder.Path("hds.bat"), "b");
  SetFileAttributesA(folder.Path("hds.bat").c_str(), FILE_ATTRIBUTE_READONLY);
  // Given the folder path alone, with no pattern appended.
  DeleteFilesByPattern(folder.Path());
  EXPECT_FALSE(Exists(folder.Path("video.flv")));
  EXPECT_FALSE(Exists(folder.Path("hds.bat")));
  EXPECT_TRUE(Exists(folder.Path("php\\inner.php")));
}

TEST(FileSystem, DeletesFilesByPatternKeepingFolders) {
  // Through the component, as on the window thread; and by hand without it.
  for (bool component : {true, false}) {
    SCOPED_TRACE(component ? "component" : "by hand");
    // The component system is started only for the first run and shut down after it, so the second
    // run works without it. A failed ASSERT in the helper ends only the helper, so the shutdown
    // still runs.
    if (component) {
      ASSERT_TRUE(platform::InitializeComponentSystem());
    }
    ExpectFilesDeletedByPattern();
    if (component) platform::ShutDownComponentSystem();
  }
}

TEST(FileSystem, ExclusiveWriteRefusesAFileHeldOpen) {
  WinTempFolder folder;
  const std::string path = folder.Path("hds.bat");
  WriteText(path, "kept");
  {
    // The handle shares read access only, so any open for writing conflicts while it is held.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The refused write must leave the old text in place, as checked after the handle is closed.
    EXPECT_FALSE(WriteFileExclusive(path, "new"));
    CloseHandle(held);
  }
  EXPECT_EQ(ReadText(path), "kept");
  // Once the handle is closed, the same write succeeds.
  EXPECT_TRUE(WriteFileExclusive(path, "new"));
  EXPECT_EQ(ReadText(path), "new");
}

TEST(KnownFolders, GivesExistingFoldersEndingInOneBackslash) {
  for (int code : {kFolderTemp, kFolderWindows, kFolderSystem, kFolderAppData}) {
    const std::string folder = GetSpecialFolder(code);
    // At least three bytes, as in a drive root such as "C:\".
    ASSERT_GE(folder.size(), 3u) << code;
    EXPECT_EQ(folder.back(), '\\') << code;
    // The path ends in exactly one backslash, never two, so callers can append a name directly.
    EXPECT_NE(folder[folder.size() - 2], '\\') << code;
    EXPECT_TRUE(platform::PathIsDirectory(folder)) << code;
  }
  EXPECT_EQ(GetSpecialFolder(12), "");
}

}  // namespace
