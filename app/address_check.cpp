#include "app/address_check.h"

#include "util/ansi_scan.h"

bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view word) {
  if (word.empty()) return true;
  for (const util::Character c : util::Characters(text)) {
    const size_t pos = c.at;
    if (pos + word.size() > text.size()) break;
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
  util::Character last;
  for (const util::Character c : util::Characters(text)) last = c;
  return last.bytes.size() != 1 || !util::IsLeadByte(last.bytes[0]);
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
  for (const util::Character c : util::Characters(text)) run = c.Is('\\') ? run + 1 : 0;
  return run;
}
