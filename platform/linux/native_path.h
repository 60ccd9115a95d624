#pragma once

#include <optional>
#include <string>
#include <string_view>

// The program sees Windows-form paths: '\' separators, ANSI text. The layer
// maps them to native UTF-8 paths at the OS boundary and back, and a path
// that goes one way comes back the same, byte for byte.
namespace platform {

// "\home\a\x.txt" (ANSI) -> "/home/a/x.txt" (UTF-8). A backslash that is the
// second byte of a double-byte character is not a separator. nullopt, with
// errno EILSEQ, when the path is not ANSI text: it is refused rather than
// read as another path.
std::optional<std::string> ToNativePath(std::string_view windows_path);

// "/home/a/x.txt" (UTF-8) -> "\home\a\x.txt" (ANSI). Bytes of invalid UTF-8
// and backslashes inside names travel escaped (see Utf8ToAnsi), so
// ToNativePath gives back exactly this native path.
std::string FromNativePath(std::string_view native_path);

// The native path without its trailing slashes; "/" stays as it is.
std::string WithoutTrailingSlashes(std::string native_path);

// The running program's path in native form, as GetProgramFilePath gives it
// in Windows form; empty text when it cannot be read. Defined in
// program_file_linux.cpp.
std::string GetNativeProgramFilePath();

}  // namespace platform
