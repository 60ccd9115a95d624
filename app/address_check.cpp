#include "app/address_check.h"

#include "util/ansi.h"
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
  // The batch reading takes a lead byte together with whatever follows it. In
  // valid text that is a true second byte; a lead byte before a '%' would
  // take it, so that the doubled '%' after it starts a variable, and one at
  // the very end would take the closing quote.
  return util::IsAnsiText(text);
}

std::string EscapePercents(std::string_view text) {
  // Stepped as the batch reading steps, so that the two agree on which bytes
  // are a '%'.
  std::string out;
  out.reserve(text.size());
  for (const util::Character c : util::Characters(text)) {
    out.append(c.bytes);
    if (c.Is('%')) out.push_back('%');
  }
  return out;
}

size_t TrailingBackslashes(std::string_view text) {
  size_t run = 0;
  for (const util::Character c : util::Characters(text)) run = c.Is('\\') ? run + 1 : 0;
  return run;
}
