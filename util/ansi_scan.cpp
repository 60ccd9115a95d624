/*
 * Character-aware scans on top of the platform layer: the iterator steps by
 * platform::CharacterLength, and trimming and path splitting walk those characters, so a trail
 * byte is never taken for a space or a backslash.
 */
#include "util/ansi_scan.h"

#include "platform/ansi_text.h"

namespace util {
namespace {

// Matches whole characters only: an ASCII space, or the two-byte space taken as one unit.
bool IsSpace(std::string_view character) { return character == " " || character == "\xA1\xA1"; }

}  // namespace

bool Character::Is(char c) const { return platform::Character{at, bytes}.Is(c); }

Character Characters::Iterator::operator*() const {
  return {at_, text_.substr(at_, platform::CharacterLength(text_, at_))};
}

Characters::Iterator& Characters::Iterator::operator++() {
  at_ += platform::CharacterLength(text_, at_);
  return *this;
}

bool IsLeadByte(char byte) { return platform::IsLeadByte(byte); }

char FoldAscii(char c) { return platform::FoldAscii(c); }

std::string TrimSpaces(std::string_view text) {
  // Walked on character boundaries from the left, so a trailing A1 A1 is
  // never mistaken inside another character.
  size_t begin = text.size();
  size_t end = 0;
  // For " ab  " begin becomes 1 and end 3, giving "ab"; with no non-space character, begin stays
  // at the size and end at 0, so the result is empty.
  for (const platform::Character c : platform::Characters(text)) {
    if (!IsSpace(c.bytes)) {
      if (begin == text.size()) begin = c.at;
      end = c.at + c.bytes.size();
    }
  }
  return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

bool EndsWithBackslash(std::string_view path) {
  return !path.empty() && platform::LastSeparator(path) == path.size() - 1;
}

std::string WithBackslash(std::string_view path) {
  std::string result(path);
  if (!EndsWithBackslash(path)) result.push_back('\\');
  return result;
}

std::vector<std::string> SplitAtBackslashes(std::string_view path) {
  std::vector<std::string> parts(1);
  for (const platform::Character c : platform::Characters(path)) {
    if (c.Is('\\'))
      parts.emplace_back();
    else
      parts.back().append(c.bytes);
  }
  // For "a\b\" the walk leaves a, b and an empty part, and the empty one is dropped; "\" alone
  // ends as a single empty part.
  if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
  return parts;
}

}  // namespace util
