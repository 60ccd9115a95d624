#pragma once

#include <string>
#include <string_view>

// Scans of ANSI texts in the double-byte code page: a byte of 0x80 or above
// starts a two-byte character, and nothing ever starts on its second byte.

// True when `word` (ASCII) stands anywhere in `text`, ASCII case ignored.
bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view word);

// Removes runs of ASCII spaces and full-width spaces (A1 A1) from both ends.
std::string TrimSpaces(std::string_view text);

// True when the text can stand between the quotes of the batch line: no '"',
// which would end the quoting, and no control character but tab, which would
// start a new command line or garble it.
bool IsSafeForBatchLine(std::string_view text);

// Doubles each '%', which the batch interpreter turns back into one.
std::string EscapePercents(std::string_view text);
