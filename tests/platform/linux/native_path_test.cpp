#include "platform/linux/native_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ansi_text.h"
#include "platform/command_line.h"
#include "platform/directory_search.h"
#include "platform/file_system.h"
#include "platform/search_pattern.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Native names that are not valid UTF-8, or hold a backslash, as they come
// from the system.
const std::string kOddNames[] = {
    "caf\xE9",           // Latin-1
    "\xFF",              // never in UTF-8
    "\x81",              // a lead byte in ANSI
    "a\xC3",             // cut short
    "\xE9 \xE9",         // before a blank and the closing quote
    "\xED\xA0\x80",      // an encoded surrogate
    "\xC0\xAF",          // an overlong '/'
    "\xF4\x90\x80\x80",  // above U+10FFFF
    "x\\y",              // a backslash inside a name
    "\xE9\\",            // both
};

TEST(NativePath, OddNamesRoundTripAndKeepTheirPairsWhole) {
  for (const std::string& name : kOddNames) {
    const std::string ansi = platform::FromNativePath("/base/" + name);
    // Through the path functions: back to exactly the native path.
    EXPECT_EQ(platform::ToNativePath(ansi + "\\child"), "/base/" + name + "/child") << name;
    EXPECT_EQ(platform::AnsiToUtf8(platform::Utf8ToAnsi(name)), name) << name;
    // Through the scans: the name is one part, whatever follows it.
    EXPECT_EQ(platform::FolderPartLength(ansi + "\\*"), ansi.size() + 1) << name;
    EXPECT_TRUE(platform::MatchesWildcard(platform::FromNativePath(name), "*")) << name;
    EXPECT_EQ(platform::SplitCommandLine("\"" + ansi + "\" next"),
              (std::vector<std::string>{ansi, "next"}))
        << name;
  }
}

TEST(NativePath, OddNamesListedInAFolderNameWhatTheyAre) {
  testing_support::TempFolder folder;
  for (const std::string& name : kOddNames) fs::create_directory(folder.Native() / name);
  const std::string root = folder.Path();
  platform::DirectoryEntry entry;
  std::vector<std::string> listed;
  auto search = platform::DirectorySearch::Start(root + "\\*", &entry);
  for (bool found = search != nullptr; found; found = search->Next(&entry))
    if (entry.name != "." && entry.name != "..") listed.push_back(entry.name);
  ASSERT_EQ(listed.size(), std::size(kOddNames));
  for (const std::string& name : listed) {
    ASSERT_TRUE(platform::CreateDirectory(root + "\\" + name + "\\inner")) << name;
  }
  // Each inner folder landed in the folder that its path names, and nowhere else.
  for (const std::string& name : kOddNames) {
    EXPECT_TRUE(fs::is_directory(folder.Native() / name / "inner")) << name;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Native()), {}),
            static_cast<std::ptrdiff_t>(std::size(kOddNames)));
}

TEST(NativePath, MapsSeparatorsButNotSecondBytes) {
  // The second byte of 乗 (81 5C) in code page 936 is 0x5C, a backslash.
  const std::string biao = platform::Utf8ToAnsi("乗");
  ASSERT_EQ(biao.size(), 2u);
  ASSERT_EQ(biao[1], '\\');
  EXPECT_EQ(platform::ToNativePath("\\home\\" + biao + "\\x"), "/home/乗/x");
  EXPECT_EQ(platform::FromNativePath("/home/乗/x"), "\\home\\" + biao + "\\x");
}

}  // namespace
