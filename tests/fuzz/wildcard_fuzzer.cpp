// The wildcard matcher: a name matches itself with the case of its ASCII
// letters changed, one '?' per character, and any run of its characters
// replaced by '*'; the folder part ends at a backslash that is a character.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/search_pattern.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::vector<std::string> Characters(std::string_view text) {
  std::vector<std::string> characters;
  for (size_t i = 0; i < text.size(); i += platform::CharacterLength(text, i))
    characters.emplace_back(text.substr(i, platform::CharacterLength(text, i)));
  return characters;
}

bool IsWildcard(const std::string& c) { return c == "*" || c == "?"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  std::string name = data.ConsumeRandomLengthString(64);
  std::vector<std::string> characters = Characters(name);
  // A lone lead byte at the end would pair with a wildcard after it.
  if (!characters.empty() && characters.back().size() == 1 &&
      platform::IsLeadByte(characters.back()[0])) {
    name.pop_back();
    characters.pop_back();
  }

  std::string flipped, questions, starred;
  const size_t from = data.ConsumeIntegralInRange<size_t>(0, characters.size());
  const size_t to = data.ConsumeIntegralInRange<size_t>(from, characters.size());
  bool literal = true;
  for (size_t n = 0; n < characters.size(); ++n) {
    const std::string& c = characters[n];
    literal = literal && !IsWildcard(c);
    // Only a character of one byte folds: a second byte in the letter range
    // belongs to its pair.
    const bool letter = c.size() == 1 && std::isalpha(static_cast<unsigned char>(c[0]));
    flipped += letter && data.ConsumeBool() ? std::string(1, c[0] ^ 0x20) : c;
    questions += '?';
    if (n < from || n >= to) starred += c;
    if (n == from) starred += '*';
  }
  if (from == characters.size()) starred += '*';

  FUZZ_CHECK(platform::MatchesWildcard(name, "*"));
  FUZZ_CHECK(platform::MatchesWildcard(name, questions));
  FUZZ_CHECK(platform::MatchesWildcard(name, starred));
  FUZZ_CHECK(platform::HasWildcard(name) == !literal);
  if (literal) FUZZ_CHECK(platform::MatchesWildcard(name, flipped));
  // One '?' more or less never matches: '?' takes exactly one character.
  FUZZ_CHECK(!platform::MatchesWildcard(name, questions + '?'));

  const std::string pattern = data.ConsumeRemainingBytesAsString();
  const size_t folder = platform::FolderPartLength(pattern);
  FUZZ_CHECK(folder <= pattern.size());
  if (folder > 0) {
    FUZZ_CHECK(pattern[folder - 1] == '\\');
    FUZZ_CHECK(platform::FolderPartLength(pattern.substr(0, folder)) == folder);
  }
  (void)platform::MatchesWildcard(name, pattern);
  return 0;
}
