#include "platform/ansi_text.h"

#include <gtest/gtest.h>

#include "platform/linux/native_path.h"

namespace {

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

TEST(AnsiText, PassesUndecodableBytesThrough) { EXPECT_EQ(platform::AnsiToUtf8("a\xFF"), "a\xFF"); }

TEST(NativePath, MapsSeparatorsButNotSecondBytes) {
  // The second byte of 乗 (81 5C) in code page 936 is 0x5C, a backslash.
  const std::string biao = platform::Utf8ToAnsi("乗");
  ASSERT_EQ(biao.size(), 2u);
  ASSERT_EQ(biao[1], '\\');
  EXPECT_EQ(platform::ToNativePath("\\home\\" + biao + "\\x"), "/home/乗/x");
  EXPECT_EQ(platform::FromNativePath("/home/乗/x"), "\\home\\" + biao + "\\x");
}

}  // namespace
