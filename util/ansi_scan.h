#pragma once

#include <string>
#include <string_view>
#include <vector>

// Scans of ANSI texts and Windows-form paths in the double-byte code page. A
// byte of 0x81 to 0xFE begins a double-byte character and takes the next
// byte with it, so a backslash that is a trail byte is never a separator and
// nothing ever starts on a second byte.
namespace util {

// Length of the character that starts at `at`: 2 for a double-byte character
// (1 when its second byte is missing), else 1.
size_t CharacterLength(std::string_view text, size_t at);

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
