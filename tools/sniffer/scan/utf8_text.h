#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The scan's text is UTF-8 in a std::string. Every ASCII byte of it is the
// ASCII character it reads as, so the searches for quotes, brackets and
// addresses step through bytes, and only look at a whole character where a
// byte of 0x80 or more begins one.

// The character that begins at text[pos] and its length in bytes (at least
// 1). A malformed or cut sequence reads as U+FFFD, one byte long.
char32_t CodePointAt(std::string_view text, std::size_t pos, std::size_t* length);

// Appends the UTF-8 form of a code point; zero, surrogates and values above
// U+10FFFF append U+FFFD.
void AppendUtf8(std::string& out, char32_t code_point);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// The bytes with every malformed sequence replaced by U+FFFD.
std::string RepairUtf8(std::string_view bytes);

// White space of Unicode (tab, line ends, the no-break and ideographic spaces).
bool IsUnicodeSpace(char32_t c);

// Letters and digits: ASCII exactly; beyond ASCII every character that is not
// white space, punctuation or a symbol of the common blocks, which takes the
// scripts of a page (Chinese among them) as letters.
bool IsLetterOrNumber(char32_t c);

inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// True when text holds `prefix` at pos, ASCII case ignored.
bool HasAtIgnoringAsciiCase(std::string_view text, std::size_t pos, std::string_view prefix);
// The first place of `needle` at or after `from`, ASCII case ignored; npos if none.
std::size_t FindIgnoringAsciiCase(std::string_view text, std::string_view needle,
                                  std::size_t from = 0);
std::string AsciiLowered(std::string_view text);
// Without the ASCII white space around it.
std::string_view TrimmedAscii(std::string_view text);
inline bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
// The value of a hex digit, or -1.
int HexDigitValue(char c);
