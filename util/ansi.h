#pragma once

#include <string>
#include <string_view>

// The program's own texts are written in UTF-8 in the source and turned into
// ANSI bytes (code page 936 / GB18030) once, here.
namespace util {

std::string Ansi(std::string_view utf8);
std::string Utf8(std::string_view ansi);

// True when the text is valid in the ANSI code page: every lead byte has its
// second byte, and every sequence stands for a character (or for a byte that
// Ansi had to escape).
bool IsAnsiText(std::string_view ansi);

}  // namespace util
