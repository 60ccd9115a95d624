#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "web_address.h"

// Turns the bytes of a document in the named character set into UTF-8.
// False when it does not know the character set. Each tool brings its
// system's converter (Qt's on Linux, Windows' own code pages on Windows);
// UTF-8, UTF-16, UTF-32 and ISO-8859-1 are read here without it.
using CharsetConverter =
    std::function<bool(std::string_view charset, std::string_view bytes, std::string& utf8)>;

// Turns a downloaded document into UTF-8 text. The character set comes from
// the Content-Type header, else from a byte order mark, else from a <meta>
// declaration near the start; without any, UTF-8 when the bytes are valid
// UTF-8 and GB18030 otherwise, and ISO-8859-1 when even that is unknown.
// Addresses are ASCII in every one of these, so a wrong guess only garbles
// the rest of the text.
std::string DecodeDocument(std::string_view body, std::string_view content_type,
                           const CharsetConverter& convert);

// The address the user typed, as an http(s) address; nothing when it is not
// a web address. Surrounding spaces are ignored, and a host name without a
// scheme ("example.com/video") is taken as http.
std::optional<WebAddress> ParsePageAddress(std::string_view typed);
