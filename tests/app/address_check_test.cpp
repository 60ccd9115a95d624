// The scans that decide what of the manifest box reaches hds.bat.
#include "app/address_check.h"

#include <gtest/gtest.h>

#include "app/download_start.h"
#include "platform/command_line.h"
#include "platform/linux/batch_interpreter.h"
#include "util/ansi.h"
#include "util/ansi_scan.h"

namespace {

struct AddressCase {
  const char* name;
  std::string text;
  bool accepted;
};

bool Accepted(const std::string& text) {
  return ContainsIgnoringAsciiCase(text, "f4m") && ContainsIgnoringAsciiCase(text, "http") &&
         IsSafeForBatchLine(text);
}

TEST(AddressCheck, AcceptsAndRejectsAddresses) {
  const AddressCase cases[] = {
      {"plain", "http://x/a.f4m", true},
      {"capitals", "HTTP://X/A.F4M", true},
      {"f4m only in the query", "https://x/play?format=f4m", true},
      {"mere text holding both", "f4m or http", true},
      {"leading tab", "\thttp://x/a.f4m", true},
      {"no f4m", "http://x/a.m3u8", false},
      {"no http", "ftp://x/a.f4m", false},
      {"empty", "", false},
      {"quote ends the quoting", "http://x/a.f4m\" & evil", false},
      {"carriage return", "http://x/a.f4m\r", false},
      {"line feed", "http://x/a.f4m\nevil", false},
      // 0x81 0x66 is one character: its second byte is no 'f'.
      {"f on a second byte",
       "http://x/\x81"
       "f4m",
       false},
      {"Chinese in the address", util::Ansi("http://x/视频.f4m"), true},
      // Its second byte would be the closing quote.
      {"lead byte at the end", "http://x/a.f4m\x81", false},
      // C0 25 is no character: read as one, it would let the '%' doubled
      // after it start a variable.
      {"lead byte before a percent", "http://x/a.f4m?x=\xC0%HOME%", false},
      {"lead byte before a blank", "http://x/a.f4m?x=\xC0 y", false},
  };
  for (const AddressCase& c : cases) EXPECT_EQ(Accepted(c.text), c.accepted) << c.name;
}

TEST(AddressCheck, TrimsAsciiAndFullWidthSpacesOnly) {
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
  for (const auto& c : cases) EXPECT_EQ(util::TrimSpaces(c.text), c.trimmed) << c.text;
}

TEST(BatchLine, HasTheExactBytes) {
  const std::string line = BuildBatchLine("http://x/a.f4m");
  EXPECT_EQ(line.size(), 65u);
  EXPECT_EQ(line, "\"php\\php\" \"php\\adobehds.php\" --manifest \"http://x/a.f4m\" --delete");
  EXPECT_EQ(BuildBatchLine("http://x/a%20b.f4m"),
            "\"php\\php\" \"php\\adobehds.php\" --manifest \"http://x/a%%20b.f4m\" --delete");
}

// What the downloader receives after --manifest: the batch line as the batch
// interpreter reads it, split by the argument rules.
std::string ReceivedAddress(const std::string& address) {
  const std::vector<std::string> lines =
      platform::BatchCommandLines(BuildBatchLine(address), {"hds.bat"});
  if (lines.size() != 1) return "<" + std::to_string(lines.size()) + " lines>";
  const std::vector<platform::ProgramCandidate> program = platform::ProgramCandidates(lines[0]);
  if (program.empty() || program[0].program != "php\\php") return "<no program>";
  const std::vector<std::string> args = platform::SplitCommandLine(program[0].rest);
  if (args.size() != 4 || args[0] != "php\\adobehds.php" || args[1] != "--manifest" ||
      args[3] != "--delete")
    return "<split differently>";
  return args[2];
}

TEST(BatchLine, RoundTripsAddressesThroughTheSplit) {
  // 乗 is 81 5C in code page 936: its second byte is no backslash to double.
  const std::string cheng = util::Ansi("乗");
  const std::string addresses[] = {
      "http://x/a.f4m",
      "http://x/a.f4m\\",
      "http://x/a.f4m\\\\",
      "http://x/a.f4m\\\\\\",
      "http://x\\a\\\\b.f4m",  // inner runs stand before no quote: kept as they are
      "http://x/a%20b.f4m\\",
      "http://x/a.f4m%\\",
      "http://x/a.f4m\t",
      "http://x/" + cheng,
      "http://x/" + cheng + "\\",
      "http://x/" + cheng + cheng,
      util::Ansi("http://x/caf\xE9\\"),  // not UTF-8: the escape keeps its pairs whole
  };
  for (const std::string& address : addresses)
    EXPECT_EQ(ReceivedAddress(address), address) << address;
}

TEST(BatchLine, PassesNoAddressThatWouldArriveChanged) {
  const std::string hostile[] = {
      "http://x/a.f4m?x=\xC0%HOME%",
      "http://x/a.f4m?x=\xC0%%HOME%%",
      "http://x/\xC0\\\xC0\\a.f4m",
      "http://x/a.f4m\xC0",
  };
  for (const std::string& address : hostile) {
    if (!IsSafeForBatchLine(address)) continue;
    EXPECT_EQ(ReceivedAddress(address), address) << address;
  }
}

}  // namespace
