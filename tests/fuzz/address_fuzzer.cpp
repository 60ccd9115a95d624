// The manifest address on its way to the downloader: an address that the
// check lets through reaches the downloader unchanged, through the batch
// line, the batch reading and the argument split, and as text that the
// interpreter hands over; one with a quote or a line break never passes.
#include <string>
#include <vector>

#include "app/address_check.h"
#include "app/download_start.h"
#include "platform/ansi_text.h"
#include "platform/command_line.h"
#include "platform/linux/batch_interpreter.h"
#include "tests/fuzz/fuzz_check.h"
#include "util/ansi_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string typed(reinterpret_cast<const char*>(bytes), size);
  const std::string address = util::TrimSpaces(typed);
  FUZZ_CHECK(util::TrimSpaces(address) == address);
  if (!IsSafeForBatchLine(address)) return 0;
  for (unsigned char c : address) FUZZ_CHECK(c != '"' && c != '\r' && c != '\n' && c != 0);

  const std::vector<std::string> lines =
      platform::BatchCommandLines(BuildBatchLine(address), {"hds.bat"});
  FUZZ_CHECK(lines.size() == 1);
  const std::vector<platform::ProgramCandidate> program = platform::ProgramCandidates(lines[0]);
  FUZZ_CHECK(!program.empty() && program[0].program == "php\\php");
  const std::vector<std::string> args = platform::SplitCommandLine(program[0].rest);
  FUZZ_CHECK(args.size() == 4 && args[0] == "php\\adobehds.php" && args[1] == "--manifest" &&
             args[3] == "--delete");
  FUZZ_CHECK(args[2] == address);
  FUZZ_CHECK(platform::AnsiToUtf8Exact(args[2]).has_value());
  return 0;
}
