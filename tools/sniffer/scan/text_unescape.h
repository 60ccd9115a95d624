#pragma once

#include <string>
#include <string_view>

// Decoders for the ways a page hides an address from a plain text search,
// over UTF-8 text. Each one decodes what it recognises and leaves every other
// character as it was, so they can run over a whole document and be applied
// in any order. `changed`, when given, is set to whether anything decoded.

// JavaScript and JSON string escapes: \/ \" \' \\ \uXXXX \u{X...} \xXX, and
// \n \r \t \b \f \v as the white space they stand for. A backslash before any
// other character is dropped, as the JavaScript parser does.
std::string DecodeScriptEscapes(std::string_view text, bool* changed = nullptr);

// HTML character references: decimal &#NN;, hexadecimal &#xHH; and the named
// references that can occur in an address (names are case-sensitive, as in
// HTML). &amp; &lt; &gt; &quot; are also recognised without their semicolon,
// as browsers accept them in attributes. Unknown names are left as they are.
std::string DecodeHtmlEntities(std::string_view text, bool* changed = nullptr);

// Applies both decoders until the text no longer changes (at most a few
// rounds), which unwraps JSON held in a script string or in an attribute.
std::string DecodeForScan(std::string_view text);

// Percent-decodes %XX sequences ('+' stays '+'), reading the bytes as UTF-8
// (malformed sequences become U+FFFD); a '%' without two hex digits stays.
std::string DecodePercent(std::string_view text);
