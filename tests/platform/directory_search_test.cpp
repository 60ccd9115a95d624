/*
 * Tests the Linux DirectorySearch, which takes Windows-style patterns with backslashes and reports
 * each match as a DirectoryEntry holding a name, attribute bits and a size. ListAll drives the
 * search: Start fills the first entry or returns null, and each Next refills the same entry until
 * it returns false. The tests check that the dot entries come first, that symbolic links are
 * described, that sizes above 32 bits are kept, how case and wildcards are matched, and that names
 * are given and matched in ANSI.
 */
#include "platform/directory_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "platform/ansi_text.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::WriteText;

// Each Next overwrites the one entry, so it is copied before the next call; an empty result covers
// both a failed Start and no match.
std::vector<platform::DirectoryEntry> ListAll(const std::string& pattern) {
  std::vector<platform::DirectoryEntry> entries;
  platform::DirectoryEntry entry;
  const auto search = platform::DirectorySearch::Start(pattern, &entry);
  for (bool found = search != nullptr; found; found = search->Next(&entry))
    entries.push_back(entry);
  return entries;
}

TEST(DirectorySearch, ListsDotsFirstWithAttributesAndFullSizes) {
  TempFolder folder;
  fs::create_directory(folder.Native("sub"));
  WriteText(folder.Native("file.txt"), "0123456789");
  WriteText(folder.Native(".hidden"), "h");
  WriteText(folder.Native("ro.txt"), "r");
  fs::permissions(folder.Native("ro.txt"), fs::perms::owner_read | fs::perms::group_read);
  WriteText(folder.Native("big.bin"), "");
  // Five shifted left by 30 is 5,368,709,120 bytes, more than 32 bits can hold, so the expected
  // size checks that the full size comes through.
  fs::resize_file(folder.Native("big.bin"), std::uintmax_t{5} << 30);  // sparse
  fs::create_symlink("file.txt", folder.Native("link"));
  fs::create_symlink("missing", folder.Native("dead"));
  fs::create_directory_symlink("sub", folder.Native("sublink"));

  // The pattern is built from Path(), the ANSI backslash form of the folder, and not from the
  // native path.
  const auto entries = ListAll(folder.Path() + "\\*");
  ASSERT_GE(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, ".");
  EXPECT_EQ(entries[1].name, "..");
  // Keying by name makes the check independent of the order after the two dots, while map equality
  // still fails on any missing or extra name.
  std::map<std::string, std::pair<std::uint32_t, std::int64_t>> listed;
  for (const auto& e : entries) listed[e.name] = {e.attributes, e.size};
  const std::map<std::string, std::pair<std::uint32_t, std::int64_t>> expected = {
      {".", {16, 0}},
      {"..", {16, 0}},
      {"sub", {16, 0}},
      {"file.txt", {32, 10}},
      {".hidden", {32 | 2, 1}},
      {"ro.txt", {32 | 1, 1}},
      {"big.bin", {32, std::int64_t{5} << 30}},
      {"link", {32 | 1024, 10}},
      {"sublink", {16 | 1024, 0}},
      {"dead", {1024, 7}},  // the link itself: its text "missing"
  };
  EXPECT_EQ(listed, expected);
}

TEST(DirectorySearch, PlainNameNamesOneEntryExactly) {
  TempFolder folder;
  fs::create_directory(folder.Native("sub"));
  WriteText(folder.Native("file.txt"), "x");

  // A pattern without wildcards names the folder itself as one entry and does not list its
  // contents.
  const auto sub = ListAll(folder.Path("sub"));
  ASSERT_EQ(sub.size(), 1u);
  EXPECT_EQ(sub[0].name, "sub");
  EXPECT_EQ(sub[0].attributes, 16u);
  // The file system is case-sensitive: only a wildcard search ignores case.
  EXPECT_TRUE(ListAll(folder.Path("FILE.TXT")).empty());
  EXPECT_EQ(ListAll(folder.Path("FILE.TX?")).size(), 1u);
  EXPECT_TRUE(ListAll(folder.Path("missing")).empty());
  // A wildcard below a missing folder gives no entries rather than an error.
  EXPECT_TRUE(ListAll(folder.Path("missing") + "\\*.*").empty());
  EXPECT_TRUE(ListAll(folder.Path() + "\\*.flv").empty());
  EXPECT_TRUE(ListAll(folder.Path() + "\\").empty());
}

TEST(DirectorySearch, GivesAndMatchesNamesInAnsi) {
  TempFolder folder;
  WriteText(folder.Native("视频.flv"), "v");
  // The '?' must span the two bytes of the middle character, and "FLV" matches "flv" only because
  // this is a wildcard search.
  const auto entries = ListAll(folder.Path() + "\\" + platform::Utf8ToAnsi("视?.FLV"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, platform::Utf8ToAnsi("视频.flv"));
}

}  // namespace
