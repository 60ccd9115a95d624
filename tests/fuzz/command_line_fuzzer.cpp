// The Windows command-line split: arguments quoted as a program that builds a
// command line quotes them come back as they were, and every reading of
// where the program name ends keeps the whole line.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/command_line.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// Quoted by the argument rules: backslashes double before a quote, which is
// escaped, and before the closing quote. A double-byte character is copied
// whole, whatever its second byte.
std::string Quote(std::string_view arg) {
  std::string out = "\"";
  size_t run = 0;
  for (size_t i = 0; i < arg.size(); i += platform::CharacterLength(arg, i)) {
    const std::string_view c = arg.substr(i, platform::CharacterLength(arg, i));
    if (c == "\\") {
      ++run;
      continue;
    }
    out.append(c == "\"" ? run * 2 + 1 : run, '\\');
    out += c;
    run = 0;
  }
  out.append(run * 2, '\\');
  return out + '"';
}

// A lone lead byte at the end would take the closing quote as its second
// byte: no quoting can carry it, and the address check refuses it.
bool EndsInLoneLeadByte(std::string_view arg) {
  size_t last = 0;
  for (size_t i = 0; i < arg.size(); i += platform::CharacterLength(arg, i)) last = i;
  return !arg.empty() && last + 1 == arg.size() && platform::IsLeadByte(arg[last]);
}

void CheckQuotedArguments(FuzzedDataProvider& data) {
  std::vector<std::string> args(data.ConsumeIntegralInRange<size_t>(0, 6));
  std::string line;
  for (std::string& arg : args) {
    arg = data.ConsumeRandomLengthString(48);
    if (EndsInLoneLeadByte(arg)) arg.pop_back();
    line += (line.empty() ? "" : " ") + Quote(arg);
  }
  FUZZ_CHECK(platform::SplitCommandLine(line) == args);
}

void CheckLine(std::string_view line) {
  size_t bytes = 0;
  for (const std::string& arg : platform::SplitCommandLine(line)) bytes += arg.size();
  FUZZ_CHECK(bytes <= line.size());

  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  const std::vector<platform::ProgramCandidate> candidates = platform::ProgramCandidates(line);
  FUZZ_CHECK(candidates.empty() == line.empty());
  size_t previous = 0;
  for (const platform::ProgramCandidate& c : candidates) {
    if (line.front() == '"') {
      FUZZ_CHECK(candidates.size() == 1);
      const std::string closed = '"' + c.program + '"' + std::string(c.rest);
      FUZZ_CHECK(closed == line || ('"' + c.program == line && c.rest.empty()));
    } else {
      FUZZ_CHECK(c.program + std::string(c.rest) == line);
      FUZZ_CHECK(c.program.size() > previous);
      previous = c.program.size();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  CheckQuotedArguments(data);
  CheckLine(data.ConsumeRemainingBytesAsString());
  return 0;
}
