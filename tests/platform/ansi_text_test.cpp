#include "platform/ansi_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/native_path.h"

namespace {

constexpr size_t kNone = std::string_view::npos;

TEST(AnsiText, RoundTripsChineseThroughCodePage936Bytes) {
  // "就绪！" in code page 936 is BE CD D0 F7 A3 A1.
  const std::string ansi = platform::Utf8ToAnsi("就绪！");
  EXPECT_EQ(ansi, "\xBE\xCD\xD0\xF7\xA3\xA1");
  EXPECT_EQ(platform::AnsiToUtf8(ansi), "就绪！");
}

TEST(AnsiText, KeepsCharactersOutsideCodePage936) {
  const std::string utf8 = "caf\xC3\xA9 \xF0\x9F\x8E\xA5";  // "café 🎥"
  EXPECT_EQ(platform::AnsiToUtf8(platform::Utf8ToAnsi(utf8)), utf8);
}

TEST(AnsiText, RefusesWhatIsNotAnsiTextAndShowsItReplaced) {
  const std::string not_ansi[] = {"a\xFF", "a\x81", "\x81 b", "\x81\"", "\x81\x30\x81"};
  for (const std::string& text : not_ansi) {
    EXPECT_FALSE(platform::AnsiToUtf8Exact(text).has_value()) << text;
    EXPECT_FALSE(platform::ToNativePath("\\tmp\\" + text).has_value()) << text;
  }
  EXPECT_EQ(platform::AnsiToUtf8("a\xFF"), "a\xEF\xBF\xBD");
}

// 乗 is 81 5C in code page 936: its second byte is a backslash. 81 30 81 30
// is a four-byte GB18030 character (U+0080): it scans as two pairs whose
// second bytes are digits.
TEST(AnsiText, CharactersAndSeparatorsNeverStartOnASecondByte) {
  const std::string cheng = "\x81\x5C";
  const std::string pair = "\x81\x30";
  const struct {
    std::string text;
    std::vector<std::string> characters;
    size_t last_separator;
  } cases[] = {
      {"", {}, kNone},
      {"a\\b", {"a", "\\", "b"}, 1},
      {"\\a\\", {"\\", "a", "\\"}, 2},
      {cheng, {cheng}, kNone},
      {"x\\" + cheng, {"x", "\\", cheng}, 1},
      {cheng + "\\", {cheng, "\\"}, 2},
      {pair + pair + "\\" + pair + pair, {pair, pair, "\\", pair, pair}, 4},
      {"a\x81", {"a", "\x81"}, kNone},  // a lead byte at the end stands alone
      {"\x81\\\\", {cheng, "\\"}, 2},
  };
  for (const auto& c : cases) {
    std::vector<std::string> characters;
    size_t next = 0;
    for (const platform::Character character : platform::Characters(c.text)) {
      EXPECT_EQ(character.at, next) << c.text;
      next += character.bytes.size();
      characters.emplace_back(character.bytes);
    }
    EXPECT_EQ(characters, c.characters) << c.text;
    EXPECT_EQ(platform::LastSeparator(c.text), c.last_separator) << c.text;
    EXPECT_EQ(platform::HoldsSeparator(c.text), c.last_separator != kNone) << c.text;
  }
  // A set of separators, as program names have: either counts, never a
  // second byte.
  EXPECT_EQ(platform::LastSeparator("a\\b/c", "\\/"), 3u);
  EXPECT_EQ(platform::LastSeparator("a/" + cheng, "\\/"), 1u);
  EXPECT_FALSE(platform::HoldsSeparator(cheng + "x", "\\/"));
}

}  // namespace
