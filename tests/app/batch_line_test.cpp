// The batch line that Start writes into hds.bat: its exact bytes, and that
// an accepted address reaches the downloader unchanged through the batch
// reading and the command-line split.
#include <gtest/gtest.h>

#include "app/address_check.h"
#include "app/download_start.h"
#include "platform/command_line.h"
#include "platform/linux/batch_interpreter.h"
#include "util/ansi.h"
#include "util/ansi_scan.h"

namespace {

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
