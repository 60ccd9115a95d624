/*
 * Table tests for MatchesWildcard, which matches names against patterns with case ignored and
 * treats a double-byte character as one character. They also cover FolderPartLength and
 * HasWildcard, which split a pattern at its last real backslash.
 */
#include "platform/search_pattern.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase {
  const char* name;
  const char* pattern;
  bool matches;
};

TEST(SearchPattern, MatchesAsWindowsDoes) {
  // 81 41 and 81 61 are double-byte characters whose trail bytes are 'A' and 'a';
  // B0 A1 is another one.
  const MatchCase cases[] = {
      {"video.flv", "*.flv", true},
      {"VIDEO.Flv", "*.fLV", true},
      {"video.flv.part", "*.flv", false},
      {"README", "*.*", true},
      {".", "*.*", true},
      {"..", "*.*", true},
      {"foo", "foo.*", true},
      {"foo.txt", "foo.*", true},
      {"foobar", "foo.*", false},
      {"a.b.c", "*.c", true},
      {"ab", "a?", true},
      {"a", "a?", false},
      {"abc", "a?", false},
      {"\xB0\xA1.txt", "?.txt", true},
      {"\xB0\xA1.txt", "??.txt", false},
      {"\xB0\xA1", "\xB0\xA1", true},
      {"x\x81\x41", "x?", true},
      {"x\x81\x41", "*A", false},
      {"\x81\x61", "\x81\x41", false},
  };
  // Case folding and '?' act on whole characters: 81 61 fails against 81 41, and "*A" fails on a
  // name ending in 81 41, because an 'A' that is a trail byte is not a character; "foo" matches
  // "foo.*" with nothing after the dot.
  for (const MatchCase& c : cases)
    EXPECT_EQ(platform::MatchesWildcard(c.name, c.pattern), c.matches)
        << c.name << " against " << c.pattern;
}

TEST(SearchPattern, SplitsOffTheFolderAtARealBackslash) {
  // The folder part includes its closing backslash: "\a\" is 3 bytes.
  EXPECT_EQ(platform::FolderPartLength("\\a\\b*.x"), 3u);
  EXPECT_EQ(platform::FolderPartLength("*.*"), 0u);
  // A lone backslash is all folder, with an empty name part.
  EXPECT_EQ(platform::FolderPartLength("\\"), 1u);
  // 81 5C: the trail byte is a backslash, but not a separator.
  EXPECT_EQ(platform::FolderPartLength("\\d\\\x81\\x"), 3u);
  EXPECT_TRUE(platform::HasWildcard("\\a\\b?"));
  EXPECT_FALSE(platform::HasWildcard("\\a\\b.txt"));
}

}  // namespace
