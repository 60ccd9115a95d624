#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The program's texts are ANSI byte strings, as with the Windows "A" calls.
// GB18030 stands in for code page 936: it agrees with it byte for byte on every
// character 936 has, and encodes the rest of Unicode, so no name that the OS
// gives is lost (see docs/behaviour.md).
namespace platform {

// UTF-8 to ANSI. A byte that is not part of valid UTF-8 becomes a sequence of
// whole double-byte pairs that stands for no character, so that it never
// pairs with the byte after it; AnsiToUtf8 and AnsiToUtf8Exact give that byte
// back. Nothing is dropped.
std::string Utf8ToAnsi(std::string_view utf8);

// ANSI to UTF-8, for showing a text: a sequence that is not ANSI text becomes
// U+FFFD, the replacement character.
std::string AnsiToUtf8(std::string_view ansi);

// ANSI to UTF-8, exactly, for what reaches the system (paths, arguments):
// nullopt when the text holds a sequence that is not ANSI text, such as a
// lead byte without its second byte, so that nothing is read otherwise than
// it was meant.
std::optional<std::string> AnsiToUtf8Exact(std::string_view ansi);

// True when the byte starts a double-byte character, as code page 936 defines
// its lead bytes (0x81 to 0xFE): the pairwise scans of the program take it
// together with the byte after it.
constexpr bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// The length of the character that starts at `at`: 2 for a lead byte with a
// byte after it, else 1. Every scan of ANSI text steps with it, so that a
// second byte is never read as a character of its own.
constexpr size_t CharacterLength(std::string_view text, size_t at) {
  return IsLeadByte(text[at]) && at + 1 < text.size() ? 2 : 1;
}

// One character of an ANSI text: where it starts, and its bytes (a single
// byte, or a lead byte with the byte after it).
struct Character {
  size_t at = 0;
  std::string_view bytes;

  // True for the single-byte character c; the second byte of a pair never is
  // one, even when it is the same byte.
  constexpr bool Is(char c) const { return bytes.size() == 1 && bytes[0] == c; }
  // True for a single-byte character that `set` holds.
  constexpr bool IsOneOf(std::string_view set) const {
    return bytes.size() == 1 && set.find(bytes[0]) != std::string_view::npos;
  }
};

// The characters of an ANSI text in order, stepped by CharacterLength:
// `for (Character c : Characters(text))`. A view of the text, which must
// outlive it; nothing is allocated.
class Characters {
 public:
  class Iterator {
   public:
    constexpr Iterator(std::string_view text, size_t at) : text_(text), at_(at) {}
    constexpr Character operator*() const {
      return {at_, text_.substr(at_, CharacterLength(text_, at_))};
    }
    constexpr Iterator& operator++() {
      at_ += CharacterLength(text_, at_);
      return *this;
    }
    constexpr bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    std::string_view text_;
    size_t at_;
  };

  constexpr explicit Characters(std::string_view text) : text_(text) {}
  constexpr Iterator begin() const { return {text_, 0}; }
  constexpr Iterator end() const { return {text_, text_.size()}; }

 private:
  std::string_view text_;
};

// Where the last separator of the text starts: the last single-byte character
// that `separators` holds. npos when there is none. A second byte 0x5C is
// never a backslash.
constexpr size_t LastSeparator(std::string_view text, std::string_view separators = "\\") {
  size_t last = std::string_view::npos;
  for (const Character c : Characters(text))
    if (c.IsOneOf(separators)) last = c.at;
  return last;
}

// True when the text holds a separator (see LastSeparator).
constexpr bool HoldsSeparator(std::string_view text, std::string_view separators = "\\") {
  for (const Character c : Characters(text))
    if (c.IsOneOf(separators)) return true;
  return false;
}

// The byte with ASCII capitals folded to small letters; every other byte as
// it is. No locale is consulted.
constexpr char FoldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when the texts are equal byte for byte once ASCII capitals are folded.
constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

}  // namespace platform
