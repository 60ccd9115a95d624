#pragma once

#include <string>
#include <string_view>
#include <vector>

// Windows command lines, taken apart as the system and its programs do.
// Texts are ANSI: a byte of 0x81 to 0xFE starts a double-byte character, so
// a second byte 0x5C is never taken for a backslash.
namespace platform {

// Splits arguments by the Windows rules: space and tab separate them outside
// quotes; a quote toggles quoting; 2n backslashes before a quote give n
// backslashes and the quote toggles, 2n+1 give n and a literal quote;
// backslashes elsewhere are literal. "" gives an empty argument.
std::vector<std::string> SplitCommandLine(std::string_view line);

// One reading of where the program name ends.
struct ProgramCandidate {
  std::string program;    // the program name, quotes removed
  std::string_view rest;  // the text after it: the arguments, still unsplit
};

// The readings the system tries, in its order. A quoted name is read up to
// the closing quote. An unquoted name may hold spaces: "C:\a b\x.exe y" is
// tried as "C:\a", then "C:\a b\x.exe", then "C:\a b\x.exe y". Empty when the
// line is blank.
std::vector<ProgramCandidate> ProgramCandidates(std::string_view line);

}  // namespace platform
