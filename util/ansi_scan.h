#pragma once

#include <string>
#include <string_view>
#include <vector>

// Scans of ANSI texts and Windows-form paths in the double-byte code page. A
// byte of 0x81 to 0xFE begins a double-byte character and takes the next
// byte with it, so a backslash that is a trail byte is never a separator and
// nothing ever starts on a second byte.
namespace util {

// One character of an ANSI text: where it starts, and its bytes (one byte,
// or a lead byte with the byte after it; a lead byte at the very end stands
// alone).
struct Character {
  size_t at = 0;
  std::string_view bytes;

  // True for the single-byte character c; a second byte never is one.
  bool Is(char c) const;
};

// The characters of an ANSI text in order: `for (Character c :
// Characters(text))`. A view of the text, which must outlive it; nothing is
// allocated. The system layer's scans step the same way.
class Characters {
 public:
  class Iterator {
   public:
    Iterator(std::string_view text, size_t at) : text_(text), at_(at) {}
    Character operator*() const;
    Iterator& operator++();
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    std::string_view text_;
    size_t at_;
  };

  explicit Characters(std::string_view text) : text_(text) {}
  Iterator begin() const { return {text_, 0}; }
  Iterator end() const { return {text_, text_.size()}; }

 private:
  std::string_view text_;
};

// True when the byte begins a double-byte character (0x81 to 0xFE).
bool IsLeadByte(char byte);

// The byte with ASCII capitals folded to small letters; no locale is consulted.
char FoldAscii(char c);

// The text without the runs of ASCII spaces and ideographic spaces of code
// page 936 (A1 A1) at both ends.
std::string TrimSpaces(std::string_view text);

// True when the last character is a backslash.
bool EndsWithBackslash(std::string_view path);

// The path with a backslash appended unless it ends with one.
std::string WithBackslash(std::string_view path);

// Splits at backslashes. An empty part between two adjacent backslashes is a
// part of its own; an empty part after a final backslash is dropped. Always
// gives at least one part.
std::vector<std::string> SplitAtBackslashes(std::string_view path);

}  // namespace util
