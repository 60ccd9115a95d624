#include "app/address_check.h"

#include "util/ansi_scan.h"

bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view word) {
  if (word.empty()) return true;
  for (size_t pos = 0; pos + word.size() <= text.size(); pos += util::CharacterLength(text, pos)) {
    size_t i = 0;
    while (i < word.size() && util::FoldAscii(text[pos + i]) == util::FoldAscii(word[i])) ++i;
    if (i == word.size()) return true;
  }
  return false;
}

bool IsSafeForBatchLine(std::string_view text) {
  // Byte by byte on purpose: a second byte is never below 0x40 in valid text,
  // and a broken pair must not smuggle a quote past the check.
  for (unsigned char c : text)
    if (c == '"' || c == 0x7F || (c < 0x20 && c != '\t')) return false;
  // A lead byte at the very end would take the closing quote as its second
  // byte.
  size_t last = 0;
  for (size_t i = 0; i < text.size(); i += util::CharacterLength(text, i)) last = i;
  return last + 1 != text.size() || !util::IsLeadByte(text[last]);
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

size_t TrailingBackslashes(std::string_view text) {
  size_t run = 0;
  for (size_t i = 0; i < text.size(); i += util::CharacterLength(text, i))
    run = util::CharacterLength(text, i) == 1 && text[i] == '\\' ? run + 1 : 0;
  return run;
}
