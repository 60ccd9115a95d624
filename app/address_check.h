#pragma once

#include <string>
#include <string_view>

// Checks of the manifest address, an ANSI text in the double-byte code page.

// True when `word` (ASCII) stands anywhere in `text`, ASCII case ignored; a
// match never starts on the second byte of a double-byte character.
bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view word);

// True when the text can stand between the quotes of the batch line: no '"',
// which would end the quoting, no control character but tab, which would
// start a new command line or garble it, and nothing that is not valid text
// in the ANSI code page, such as a lead byte before a '%' or at the end,
// which would take the '%' or the closing quote as its second byte.
bool IsSafeForBatchLine(std::string_view text);

// Doubles each '%' character (never a second byte), which the batch
// interpreter turns back into one.
std::string EscapePercents(std::string_view text);

// The number of backslash characters that end the text (a second byte 0x5C
// of a double-byte character is none). Before a closing quote they must be
// doubled: by the argument rules, 2n backslashes there give n, and an odd
// run would make the quote a literal one.
size_t TrailingBackslashes(std::string_view text);
