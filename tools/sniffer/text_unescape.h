#pragma once

#include <QString>

// Decoders for the ways a page hides an address from a plain text search.
// Each one decodes what it recognises and leaves every other character as it
// was, so they can run over a whole document and be applied in any order.

// JavaScript and JSON string escapes: \/ \" \' \\ \uXXXX \u{X...} \xXX, and
// \n \r \t \b \f \v as the white space they stand for. A backslash before any
// other character is dropped, as the JavaScript parser does.
QString DecodeScriptEscapes(const QString& text);

// HTML character references: decimal &#NN;, hexadecimal &#xHH; and the named
// references that can occur in an address (names are case-sensitive, as in
// HTML). &amp; &lt; &gt; &quot; are also
// recognised without their semicolon, as browsers accept them in attributes.
// Unknown names are left as they are.
QString DecodeHtmlEntities(const QString& text);

// Applies both decoders until the text no longer changes (at most a few
// rounds), which unwraps JSON held in a script string or in an attribute.
QString DecodeForScan(const QString& text);

// Percent-decodes %XX sequences as UTF-8 ('+' stays '+'); malformed sequences
// stay as they are.
QString DecodePercent(const QString& text);
