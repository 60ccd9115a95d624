// The batch file's lines: text with each '%' doubled comes back as it was,
// parameters and variables expand to exactly their values, and no line comes
// back that the file did not hold.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/linux/batch_interpreter.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// A variable's value, as the environment holds it (UTF-8) and as the batch
// line receives it (ANSI).
constexpr char kVariableUtf8[] = "a %b% \"c\" \xE4\xB8\xAD";
constexpr char kVariableAnsi[] = "a %b% \"c\" \xD6\xD0";

// Doubled as the writer of a batch line doubles it: per character, so that a
// second byte is never taken for a '%'.
std::string DoublePercents(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i += platform::CharacterLength(text, i)) {
    out.append(text.substr(i, platform::CharacterLength(text, i)));
    if (text[i] == '%') out += '%';
  }
  return out;
}

std::string WithoutLineEnds(std::string text) {
  std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
  return text;
}

void CheckEscapedLines(FuzzedDataProvider& data) {
  std::vector<std::string> expected;
  std::string file;
  const size_t count = data.ConsumeIntegralInRange<size_t>(0, 4);
  for (size_t n = 0; n < count; ++n) {
    expected.push_back("run " + WithoutLineEnds(data.ConsumeRandomLengthString(64)));
    file += DoublePercents(expected.back()) + (data.ConsumeBool() ? "\r\n" : "\n");
  }
  FUZZ_CHECK(platform::BatchCommandLines(file, {"x.bat"}) == expected);
}

void CheckExpansion(FuzzedDataProvider& data) {
  std::vector<std::string> params = {"x.bat"};
  for (int n = 0; n < 3; ++n) params.push_back(data.ConsumeRandomLengthString(24));
  const std::vector<std::string> lines =
      platform::BatchCommandLines("run %1|%2|%*|%Quenlo_Fuzz_Value%\n", params);
  const std::string expected = "run " + params[1] + "|" + params[2] + "|" + params[1] + " " +
                               params[2] + " " + params[3] + "|" + kVariableAnsi;
  FUZZ_CHECK(lines.size() == 1 && lines[0] == expected);
}

void CheckAnyText(std::string_view text) {
  const bool plain = text.find('%') == std::string_view::npos;
  for (const std::string& line : platform::BatchCommandLines(text, {"x.bat"})) {
    FUZZ_CHECK(line.find_first_not_of(" \t") != std::string::npos);
    if (plain) FUZZ_CHECK(line.find('\n') == std::string::npos && text.find(line) != text.npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QUENLO_FUZZ_VALUE", kVariableUtf8, 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  CheckEscapedLines(data);
  CheckExpansion(data);
  CheckAnyText(data.ConsumeRemainingBytesAsString());
  return 0;
}
