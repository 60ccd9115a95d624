/*
 * Decodes and encodes single UTF-8 characters, checks and repairs whole byte strings, sorts
 * characters into spaces and letters, and offers ASCII-only case folding, search and trimming.
 * CodePointAt is the single decoder. ValidSequenceAt builds on it, and IsValidUtf8 and RepairUtf8
 * both walk the bytes through ValidSequenceAt, so the three agree on what counts as malformed.
 * AppendUtf8 is the inverse and never writes a zero byte, a surrogate or a value past U+10FFFF.
 */
#include "utf8_text.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// Requires pos < text.size(). The length is set to 1 first, so every early return of U+FFFD
// reports a one-byte step. Example: E4 B8 AD gives 4, then (4<<6)|0x38 = 0x138, then
// (0x138<<6)|0x2D = 0x4E2D, with a length of 3.
char32_t CodePointAt(std::string_view text, std::size_t pos, std::size_t* length) {
  *length = 1;
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return lead;
  std::size_t count;
  char32_t value;
  // Lead bytes C0 and C1 are left out because they could only start overlong two-byte forms. F5 to
  // FF and stray continuation bytes fall to the else.
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 4;
    value = lead & 0x07;
  } else {
    return kReplacement;
  }
  // A sequence cut off by the end of the text reads as one replacement byte, so the caller picks
  // up again at the next byte.
  if (pos + count > text.size()) return kReplacement;
  for (std::size_t i = 1; i < count; ++i) {
    const auto c = static_cast<unsigned char>(text[pos + i]);
    if (!IsContinuation(c)) return kReplacement;
    value = (value << 6) | (c & 0x3F);
  }
  // Overlong forms, surrogates and values past the last code point.
  if ((count == 3 && value < 0x800) || (count == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
      (value >= 0xD800 && value <= 0xDFFF))
    return kReplacement;
  *length = count;
  return value;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

namespace {

// A well-formed sequence at pos: its length; 0 when it is malformed.
std::size_t ValidSequenceAt(std::string_view bytes, std::size_t pos) {
  std::size_t length;
  const char32_t c = CodePointAt(bytes, pos, &length);
  // U+FFFD itself is three bytes long; a one-byte U+FFFD is a malformed one.
  return c == kReplacement && length == 1 ? 0 : length;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = ValidSequenceAt(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string RepairUtf8(std::string_view bytes) {
  // Valid input is copied in one step. Otherwise each malformed byte becomes its own U+FFFD, so
  // the cut pair E4 B8 turns into two of them, and the well-formed neighbours are copied as they
  // are.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = ValidSequenceAt(bytes, i);
    if (length == 0) {
      AppendUtf8(out, kReplacement);
      ++i;
      continue;
    }
    out.append(bytes.substr(i, length));
    i += length;
  }
  return out;
}

bool IsUnicodeSpace(char32_t c) {
  if (c < 0x80) return IsAsciiSpace(char(c));
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsLetterOrNumber(char32_t c) {
  if (c < 0x80) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  }
  // This is checked first so that the no-break and other Unicode spaces never count as letters.
  // Below 0xC0, only the ordinal indicators, the micro sign and the superscript digits count.
  if (IsUnicodeSpace(c)) return false;
  // Latin-1 signs (but not its letters), general punctuation up to the
  // dingbats and arrows, CJK and full-width punctuation, private use and
  // surrogates, the specials, and the pictographs.
  if (c <= 0xBF) return c == 0xAA || c == 0xB5 || c == 0xBA || c == 0xB2 || c == 0xB3 || c == 0xB9;
  // From 0xC0 on, the Latin-1 letters count, apart from the multiplication and division signs.
  if (c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x2BFF) return false;
  if (c >= 0x3000 && c <= 0x303F) return c == 0x3005 || c == 0x3006 || c == 0x3007;
  if (c >= 0xD800 && c <= 0xF8FF) return false;
  if (c >= 0xFE30 && c <= 0xFE4F) return false;
  if (c >= 0xFF00 && c <= 0xFF0F) return false;
  if ((c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65))
    return false;
  if (c >= 0xFFF0 && c <= 0xFFFF) return false;
  if (c >= 0x1F000 && c <= 0x1FAFF) return false;
  return true;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && HasAtIgnoringAsciiCase(a, 0, b);
}

bool HasAtIgnoringAsciiCase(std::string_view text, std::size_t pos, std::string_view prefix) {
  // The pos check comes first so that text.size() - pos cannot wrap around when pos is past the
  // end.
  if (pos > text.size() || text.size() - pos < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (AsciiLower(text[pos + i]) != AsciiLower(prefix[i])) return false;
  return true;
}

std::size_t FindIgnoringAsciiCase(std::string_view text, std::string_view needle,
                                  std::size_t from) {
  // An empty needle matches at from, as std::string_view::find does, as long as from is within the
  // text.
  if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
  const char first_lower = AsciiLower(needle[0]);
  for (std::size_t i = from; i + needle.size() <= text.size(); ++i)
    if (AsciiLower(text[i]) == first_lower && HasAtIgnoringAsciiCase(text, i, needle)) return i;
  return std::string_view::npos;
}

std::string AsciiLowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

// The result views the caller's text, so it must not outlive it.
std::string_view TrimmedAscii(std::string_view text) {
  while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
  return text;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
