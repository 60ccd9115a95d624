/*
 * Tests FindFile, which walks a folder listing for a wildcard pattern whose state lives in a
 * FileSearch: a non-empty pattern starts a search and gives the first name, empty text gives the
 * next one, and empty text comes back when the listing runs out or no search was started. An
 * optional attribute filter chooses which entries count. FoundSize reports the size of the entry
 * last given, and GetListedFileSize gives the size for a single path.
 */
#include "util/file_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::WriteText;

// Every name FindFile gives for the pattern, in order, until it gives empty text.
std::vector<std::string> FindAll(const std::string& pattern,
                                 std::optional<std::uint32_t> filter = std::nullopt) {
  std::vector<std::string> names;
  // A fresh FileSearch for each call, so an earlier search cannot carry into this listing.
  FileSearch search;
  for (std::string name = FindFile(search, pattern, filter); !name.empty();
       name = FindFile(search, "", filter))
    names.push_back(name);
  return names;
}

std::set<std::string> AsSet(const std::vector<std::string>& names) {
  return std::set<std::string>(names.begin(), names.end());
}

TEST(FindFile, FolderOfSubFoldersGivesNothingWithoutFilterAndAllFoldersWith16) {
  TempFolder folder;
  fs::create_directory(folder.Native("a"));
  fs::create_directory(folder.Native("b"));
  const std::string pattern = folder.Path() + "\\*.*";

  // With no filter only non-folders are given, so a folder holding only folders yields nothing;
  // with 16 the folders appear, . and .. first and the rest in no fixed order, hence the set.
  EXPECT_TRUE(FindAll(pattern).empty());
  const auto folders = FindAll(pattern, 16);
  ASSERT_EQ(folders.size(), 4u);
  EXPECT_EQ(folders[0], ".");
  EXPECT_EQ(folders[1], "..");
  EXPECT_EQ(AsSet(folders), (std::set<std::string>{".", "..", "a", "b"}));
}

TEST(FindFile, FiltersByTheMaskReducedTo0x37) {
  TempFolder folder;
  fs::create_directory(folder.Native("d"));
  WriteText(folder.Native("f"), "f");
  WriteText(folder.Native(".h"), "h");
  WriteText(folder.Native("r"), "r");
  fs::permissions(folder.Native("r"), fs::perms::owner_read);
  fs::create_symlink("f", folder.Native("l"));  // attributes 32 | 1024
  const std::string pattern = folder.Path() + "\\*";

  struct Case {
    std::optional<std::uint32_t> filter;
    std::set<std::string> names;
  };
  // Traced: 0x100 | 1 reduces to 1 and so finds read-only r, 1024 | 16 reduces to 16 and finds the
  // folders, and the dot file .h counts as hidden, which is 2.
  const Case cases[] = {
      {std::nullopt, {"f", ".h", "r", "l"}},
      {16, {".", "..", "d"}},
      {1, {"r"}},
      {2, {".h"}},
      {0x100 | 1, {"r"}},
      {1024, {}},  // reduced to 0: only an attribute value of 0 passes
      {1024 | 16, {".", "..", "d"}},
      {0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AsSet(FindAll(pattern, c.filter)), c.names) << "filter " << c.filter.value_or(-1);
}

TEST(FindFile, ContinuesRunsOutAndRestarts) {
  TempFolder folder;
  WriteText(folder.Native("x.flv"), "x");
  WriteText(folder.Native("y.FLV"), "y");
  WriteText(folder.Native("z.txt"), "z");
  fs::create_directory(folder.Native("dir.flv"));
  // Matching ignores case, so y.FLV is found, while the folder dir.flv is left out because no
  // filter is given.
  const std::string pattern = folder.Path() + "\\*.flv";

  FileSearch search;
  EXPECT_EQ(FindFile(search, ""), "");  // never began
  std::set<std::string> found = {FindFile(search, pattern)};
  found.insert(FindFile(search, ""));
  EXPECT_EQ(found, (std::set<std::string>{"x.flv", "y.FLV"}));
  EXPECT_EQ(FindFile(search, ""), "");  // ran out
  EXPECT_EQ(FindFile(search, ""), "");
  EXPECT_NE(FindFile(search, pattern), "");  // a new pattern restarts
  // A pattern in a missing folder gives empty text, and the next call stays ended rather than
  // resuming the earlier listing.
  EXPECT_EQ(FindFile(search, folder.Path() + "\\missing\\*.flv"), "");
  EXPECT_EQ(FindFile(search, ""), "");
}

TEST(GetListedFileSize, GivesTheFull64BitSizeOrMinusOne) {
  TempFolder folder;
  WriteText(folder.Native("small.flv"), std::string(4999, 'v'));
  WriteText(folder.Native("huge.flv"), "");
  // 3 GiB lies above the largest signed 32-bit value, so a size kept in 32 bits would come out
  // wrong; resize_file makes it without writing the data.
  fs::resize_file(folder.Native("huge.flv"), std::uintmax_t{3} << 30);  // sparse

  EXPECT_EQ(GetListedFileSize(folder.Path("small.flv")), 4999);
  EXPECT_EQ(GetListedFileSize(folder.Path("huge.flv")), std::int64_t{3} << 30);
  // -1 means the path could not be found, as distinct from a size of 0.
  EXPECT_EQ(GetListedFileSize(folder.Path("missing.flv")), -1);
}

TEST(FindFile, GivesTheSizeOfTheEntryItFound) {
  TempFolder folder;
  // Legal names that are patterns too: "A?.flv" also matches "ab.flv".
  WriteText(folder.Native("A?.flv"), std::string(100, 'v'));
  WriteText(folder.Native("ab.flv"), std::string(9000, 'v'));
  WriteText(folder.Native("huge.flv"), "");
  fs::resize_file(folder.Native("huge.flv"), std::uintmax_t{3} << 30);  // sparse
  fs::create_directory(folder.Native("dir.flv"));
  const std::map<std::string, std::int64_t> sizes{
      {"A?.flv", 100}, {"ab.flv", 9000}, {"huge.flv", std::int64_t{3} << 30}};

  FileSearch search;
  // FoundSize is -1 before any search and again once the listing runs out, so no stale size is
  // reported after the end.
  EXPECT_EQ(search.FoundSize(), -1);
  std::map<std::string, std::int64_t> found;
  for (std::string name = FindFile(search, folder.Path("*.flv")); !name.empty();
       name = FindFile(search, ""))
    found[name] = search.FoundSize();
  EXPECT_EQ(found, sizes);
  EXPECT_EQ(search.FoundSize(), -1);  // ran out
}

}  // namespace
