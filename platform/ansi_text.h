#pragma once

#include <string>
#include <string_view>

// The program's texts are ANSI byte strings, as with the Windows "A" calls.
// GB18030 stands in for code page 936: it agrees with it byte for byte on every
// character 936 has, and encodes the rest of Unicode, so no name that the OS
// gives is lost (see docs/behaviour.md).
namespace platform {

// UTF-8 to ANSI. Invalid UTF-8 bytes are passed through unchanged, so that
// nothing is silently dropped on the way in.
std::string Utf8ToAnsi(std::string_view utf8);

// ANSI to UTF-8. Bytes that do not decode are passed through unchanged.
std::string AnsiToUtf8(std::string_view ansi);

// True when the byte starts a double-byte character: the pairwise scans of
// the program take it together with the byte after it.
constexpr bool IsLeadByte(unsigned char byte) { return byte >= 0x80; }

}  // namespace platform
