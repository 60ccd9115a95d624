#pragma once

#include <cstddef>
#include <string_view>

// The pattern of a folder search: an ANSI Windows-form path whose last part
// may hold the wildcards '*' and '?'.
namespace platform {

// Length of the folder part, its final backslash included; 0 when there is
// none. A backslash that is the trail byte of a double-byte character does
// not count.
size_t FolderPartLength(std::string_view pattern);

// True when the pattern holds '*' or '?' (a trail byte of a double-byte
// character is never a wildcard).
bool HasWildcard(std::string_view pattern);

// '*' matches any run of characters, '?' exactly one; a double-byte character
// counts as one character, so '?' takes both of its bytes and a literal one
// matches only the same pair. ASCII letters match without regard to case. A
// pattern that ends in ".*" also matches the names that the pattern without it
// matches, so "*.*" matches every name, with a dot or without.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

}  // namespace platform
