#pragma once

#include <string>
#include <string_view>
#include <vector>

// Finds the address-like tokens in UTF-8 text that name a file with one of
// the given extensions (compared without regard to ASCII case, "f4m" not
// ".f4m"), query string and fragment included. The text should already have
// been through DecodeForScan. Tokens are returned in the order they occur, as
// written (absolute, scheme-relative or relative) and not resolved;
// percent-encoded addresses (a "http%3A%2F%2F..." value) come back decoded.
//
// A token ends on white space, quotes, angle brackets, brackets and
// backslashes. To the left it also stops at '=', '&', '?', '#' and ';', so
// "file=v.f4m" gives "v.f4m"; to the right a query string keeps its '=' and
// '&'. An extension with nothing before it (".f4m" alone) is not a token.
// The search stops after max_tokens tokens, so that a hostile document
// cannot make the list (and the work of resolving it) grow without bound.
inline constexpr std::size_t kMaxAddressTokens = 10'000;
std::vector<std::string> FindAddressTokens(std::string_view text,
                                           const std::vector<std::string_view>& extensions,
                                           std::size_t max_tokens = kMaxAddressTokens);
