/*
 * Forwards to the platform layer's ANSI conversions; IsAnsiText is true exactly when the exact
 * conversion gives a value.
 */
#include "util/ansi.h"

#include "platform/ansi_text.h"

namespace util {

std::string Ansi(std::string_view utf8) { return platform::Utf8ToAnsi(utf8); }
std::string Utf8(std::string_view ansi) { return platform::AnsiToUtf8(ansi); }
bool IsAnsiText(std::string_view ansi) { return platform::AnsiToUtf8Exact(ansi).has_value(); }

}  // namespace util
