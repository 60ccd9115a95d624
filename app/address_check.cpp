#include "app/address_check.h"

namespace {

bool IsLead(unsigned char byte) { return byte >= 0x80; }

unsigned char FoldAscii(unsigned char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// Length of the character that starts at `pos`.
size_t CharLength(std::string_view text, size_t pos) {
  return IsLead(text[pos]) && pos + 1 < text.size() ? 2 : 1;
}

// Length of the space character at `pos`, or 0 when there is none.
size_t SpaceLength(std::string_view text, size_t pos) {
  if (text[pos] == ' ') return 1;
  if (text.substr(pos, 2) == "\xA1\xA1") return 2;
  return 0;
}

}  // namespace

bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view word) {
  if (word.empty()) return true;
  for (size_t pos = 0; pos + word.size() <= text.size(); pos += CharLength(text, pos)) {
    size_t i = 0;
    while (i < word.size() && FoldAscii(text[pos + i]) == FoldAscii(word[i])) ++i;
    if (i == word.size()) return true;
  }
  return false;
}

std::string TrimSpaces(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t space = SpaceLength(text, begin);
    if (space == 0) break;
    begin += space;
  }
  // The end is found on character boundaries from the left, so a trailing
  // A1 A1 is never mistaken inside another character.
  size_t end = begin;
  for (size_t pos = begin; pos < text.size();) {
    size_t space = SpaceLength(text, pos);
    size_t length = space ? space : CharLength(text, pos);
    pos += length;
    if (!space) end = pos;
  }
  return std::string(text.substr(begin, end - begin));
}

bool IsSafeForBatchLine(std::string_view text) {
  // Byte by byte on purpose: a second byte is never below 0x40 in valid text,
  // and a broken pair must not smuggle a quote past the check.
  for (unsigned char c : text)
    if (c == '"' || c == 0x7F || (c < 0x20 && c != '\t')) return false;
  return true;
}

std::string EscapePercents(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out.push_back(c);
    if (c == '%') out.push_back('%');
  }
  return out;
}
