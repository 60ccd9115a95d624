/*
 * Tests the util helpers that scan code-page text by character rather than by byte: a lead byte
 * always takes the byte after it, so a trail byte that happens to equal a backslash or a space is
 * never read on its own. Path splitting, the trailing-backslash checks and space trimming are each
 * checked against plain ASCII, double-byte pairs and four-byte characters.
 */
#include "util/ansi_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 乗 is 81 5C in code page 936: its second byte is a backslash. 81 30 81 30
// is a four-byte GB18030 character, which scans as two pairs.
const std::string kCheng = "\x81\x5C";
const std::string kFourBytes = "\x81\x30\x81\x30";

TEST(AnsiScan, SplitsPathsOnlyAtBackslashesThatAreCharacters) {
  const struct {
    std::string path;
    bool ends_with_backslash;
    std::vector<std::string> parts;
  } cases[] = {
      {"", false, {""}},
      {"a", false, {"a"}},
      {"a\\", true, {"a"}},
      {"\\a\\b", false, {"", "a", "b"}},
      {"a\\\\b", false, {"a", "", "b"}},
      {kCheng, false, {kCheng}},
      {"a\\" + kCheng, false, {"a", kCheng}},
      {kCheng + "\\", true, {kCheng}},
      {kFourBytes + "\\x", false, {kFourBytes, "x"}},
  };
  // Each case checks three helpers together: WithBackslash must add a backslash exactly when
  // EndsWithBackslash said there was none, so the two stay consistent, and an empty path splits
  // into one empty part, not into none.
  for (const auto& c : cases) {
    EXPECT_EQ(util::EndsWithBackslash(c.path), c.ends_with_backslash) << c.path;
    EXPECT_EQ(util::WithBackslash(c.path), c.ends_with_backslash ? c.path : c.path + "\\")
        << c.path;
    EXPECT_EQ(util::SplitAtBackslashes(c.path), c.parts) << c.path;
  }
}

TEST(AnsiScan, CharactersTakeAPairWholeAndALeadByteAtTheEndAlone) {
  // Traced: "a" starts at 0, the pair at 1, the backslash at 3, and the final lead byte at 4; with
  // no byte after it, that lead byte stands alone as a one-byte character.
  const std::string text = "a" + kCheng + "\\\x81";
  std::vector<size_t> starts;
  std::vector<std::string> characters;
  std::vector<size_t> backslashes;
  for (const util::Character c : util::Characters(text)) {
    starts.push_back(c.at);
    characters.emplace_back(c.bytes);
    if (c.Is('\\')) backslashes.push_back(c.at);
  }
  EXPECT_EQ(starts, (std::vector<size_t>{0, 1, 3, 4}));
  EXPECT_EQ(characters, (std::vector<std::string>{"a", kCheng, "\\", "\x81"}));
  EXPECT_EQ(backslashes, std::vector<size_t>{3});
}

TEST(AnsiScan, TrimsAsciiAndFullWidthSpacesOnly) {
  const std::string wide = "\xA1\xA1";
  const struct {
    std::string text, trimmed;
  } cases[] = {
      {"  http://x/a.f4m  ", "http://x/a.f4m"},
      {wide + " http://x/a.f4m" + wide + wide, "http://x/a.f4m"},
      {"\thttp://x/a.f4m\t ", "\thttp://x/a.f4m\t"},
      {"   ", ""},
      // B0 A1 is one character followed by A1 A1 spaces: the character stays.
      {"a\xB0\xA1\xA1\xA1", "a\xB0\xA1"},
  };
  // Tabs are not spaces here and survive, and a wide space at the end is trimmed only when its
  // bytes begin a character.
  for (const auto& c : cases) EXPECT_EQ(util::TrimSpaces(c.text), c.trimmed) << c.text;
}

}  // namespace
