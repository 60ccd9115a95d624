#pragma once

#include <string>
#include <string_view>
#include <vector>

// Byte-wise scans of ANSI Windows-form paths. A byte with its high bit set
// begins a double-byte character and takes the next byte with it, so a
// backslash that is a trail byte is never a separator.
namespace util {

// True when the text holds nothing but ASCII spaces and the ideographic space
// of code page 936 (A1 A1).
bool IsBlankText(std::string_view text);

// True when the last character is a backslash.
bool EndsWithBackslash(std::string_view path);

// The path with a backslash appended unless it ends with one.
std::string WithBackslash(std::string_view path);

// Splits at backslashes. An empty part between two adjacent backslashes is a
// part of its own; an empty part after a final backslash is dropped. Always
// gives at least one part.
std::vector<std::string> SplitAtBackslashes(std::string_view path);

}  // namespace util
