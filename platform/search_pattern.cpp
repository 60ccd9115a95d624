#include "platform/search_pattern.h"

#include <vector>

#include "platform/ansi_text.h"

namespace platform {
namespace {

// One character of an ANSI text: a single byte, or a lead byte with its trail.
std::vector<std::string_view> SplitCharacters(std::string_view text) {
  std::vector<std::string_view> characters;
  characters.reserve(text.size());
  for (const Character c : Characters(text)) characters.push_back(c.bytes);
  return characters;
}

// Only single-byte characters fold: a trail byte in the ASCII letter range is
// part of its pair and must match exactly.
bool SameCharacter(std::string_view a, std::string_view b) {
  if (a.size() == 1 && b.size() == 1) return FoldAscii(a[0]) == FoldAscii(b[0]);
  return a == b;
}

bool IsWildcard(std::string_view c, char wildcard) { return c.size() == 1 && c[0] == wildcard; }

// Classic greedy match with one backtrack point for the last '*' seen.
bool MatchCharacters(const std::vector<std::string_view>& name,
                     const std::vector<std::string_view>& pattern) {
  size_t n = 0, p = 0;
  size_t star = pattern.size(), star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && IsWildcard(pattern[p], '*')) {
      star = p++;
      star_n = n;
    } else if (p < pattern.size() &&
               (IsWildcard(pattern[p], '?') || SameCharacter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star < pattern.size()) {
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && IsWildcard(pattern[p], '*')) ++p;
  return p == pattern.size();
}

}  // namespace

size_t FolderPartLength(std::string_view pattern) {
  const size_t separator = LastSeparator(pattern);
  return separator == std::string_view::npos ? 0 : separator + 1;
}

bool HasWildcard(std::string_view pattern) {
  for (const Character c : Characters(pattern))
    if (c.IsOneOf("*?")) return true;
  return false;
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  const std::vector<std::string_view> name_chars = SplitCharacters(name);
  std::vector<std::string_view> pattern_chars = SplitCharacters(pattern);
  if (MatchCharacters(name_chars, pattern_chars)) return true;
  // Windows lets a final ".*" stand for "with any extension or none".
  const size_t count = pattern_chars.size();
  if (count >= 2 && IsWildcard(pattern_chars[count - 1], '*') && pattern_chars[count - 2] == ".") {
    pattern_chars.resize(count - 2);
    return MatchCharacters(name_chars, pattern_chars);
  }
  return false;
}

}  // namespace platform
