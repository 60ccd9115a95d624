#include "platform/command_line.h"

#include <gtest/gtest.h>

#include "platform/ansi_text.h"

namespace {

using Args = std::vector<std::string>;

struct SplitCase {
  std::string line;
  Args expected;
};

TEST(SplitCommandLine, FollowsTheWindowsRules) {
  // 乗 is 81 5C in code page 936: its second byte is no backslash.
  const std::string cheng = platform::Utf8ToAnsi("乗");
  const SplitCase cases[] = {
      {"", {}},
      {"  a \t b  ", {"a", "b"}},
      {R"("a b" c)", {"a b", "c"}},
      {R"("" x "")", {"", "x", ""}},
      {R"("a"b"c d")", {"abc d"}},
      {R"("open ended)", {"open ended"}},
      {R"(a\b\\c d\)", {R"(a\b\\c)", R"(d\)"}},  // backslashes elsewhere are literal
      {R"(a\\"b c")", {R"(a\b c)"}},             // 2n: n backslashes, the quote toggles
      {R"(a\"b c)", {R"(a"b)", "c"}},            // 2n+1: n and a literal quote
      {R"(a\\\"b)", {R"(a\"b)"}},
      {R"("C:\dir\\" next)", {R"(C:\dir\)", "next"}},  // a quoted folder ending in one
      {"\"" + cheng + "\" x", {cheng, "x"}},
      {"x;y && z|w", {"x;y", "&&", "z|w"}},  // no shell: operators are text
      {"a\xFF b \x80\"c d\"",
       {"a\xFF", "b",
        "\x80"
        "c d"}},  // 0xFF and 0x80 lead no pair
  };
  for (const SplitCase& c : cases)
    EXPECT_EQ(platform::SplitCommandLine(c.line), c.expected) << c.line;
}

TEST(ProgramCandidates, ReadsQuotedNamesWholeAndTriesUnquotedSpacesInTurn) {
  auto programs = [](std::string_view line) {
    Args out;
    for (const platform::ProgramCandidate& c : platform::ProgramCandidates(line))
      out.push_back(c.program + "|" + std::string(c.rest));
    return out;
  };
  EXPECT_EQ(programs(R"("php\php" "php\a.php" --x)"), Args{R"(php\php| "php\a.php" --x)"});
  EXPECT_EQ(programs(R"(C:\a b\x.exe  y)"),
            (Args{R"(C:\a| b\x.exe  y)", R"(C:\a b\x.exe|  y)", R"(C:\a b\x.exe  y|)"}));
  EXPECT_EQ(programs("  tolvex.exe  "), Args{"tolvex.exe|  "});
  EXPECT_EQ(programs(" \t "), Args{});
  // A0 20 is one character: the name is never cut between its two bytes.
  EXPECT_EQ(programs("a \xA0  "), (Args{"a| \xA0  ", "a \xA0 | "}));
}

}  // namespace
