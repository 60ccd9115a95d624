#pragma once

#include <string>
#include <string_view>

// A byte that a native text holds but that ANSI text cannot carry as it is (a
// byte of invalid UTF-8, or a backslash inside a file name) travels in the
// program's text as a four-byte GB18030 sequence that stands for no
// character: FE 39, then 0x81 + byte / 10 and 0x30 + byte % 10. It scans as
// two whole pairs whose second bytes are digits, so it never takes a
// following backslash, blank or quote as its second byte, and it maps back to
// exactly the byte it stands for.
namespace platform {

inline void AppendEscapedByte(std::string& out, unsigned char byte) {
  out += '\xFE';
  out += '\x39';
  out += static_cast<char>(0x81 + byte / 10);
  out += static_cast<char>(0x30 + byte % 10);
}

// The byte that the four bytes stand for, or -1 when they are no escape.
inline int EscapedByte(std::string_view four) {
  if (four.size() != 4 || four[0] != '\xFE' || four[1] != '\x39') return -1;
  const unsigned char high = four[2], low = four[3];
  if (high < 0x81 || low < 0x30 || low > 0x39) return -1;
  const unsigned value = (high - 0x81u) * 10 + (low - 0x30u);
  return value <= 0xFF ? static_cast<int>(value) : -1;
}

}  // namespace platform
