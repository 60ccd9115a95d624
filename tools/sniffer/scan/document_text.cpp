#include "document_text.h"

#include "utf8_text.h"

namespace {

// How far into the document a <meta charset> is looked for; browsers stop
// at 1024 bytes, a little more costs nothing.
constexpr std::size_t kMetaScanBytes = 4096;

bool IsCharsetNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == ':' || c == '-';
}

// The name in the first `charset = "name"` of the text; empty if none.
std::string_view CharsetIn(std::string_view text) {
  // Each occurrence of "charset" is tried in turn, so one not followed by '=' does not end the
  // search, and the match need not start a word. For `text/html; charset="utf-8"` p passes
  // "charset", finds '=', skips the opening quote and collects utf-8.
  for (std::size_t at = FindIgnoringAsciiCase(text, "charset"); at != std::string_view::npos;
       at = FindIgnoringAsciiCase(text, "charset", at + 1)) {
    std::size_t p = at + 7;
    while (p < text.size() && IsAsciiSpace(text[p])) ++p;
    if (p >= text.size() || text[p] != '=') continue;
    ++p;
    while (p < text.size() && IsAsciiSpace(text[p])) ++p;
    // Only an opening quote is skipped; the name ends at the first character outside
    // IsCharsetNameChar, so a closing quote is never required.
    if (p < text.size() && (text[p] == '"' || text[p] == '\'')) ++p;
    const std::size_t start = p;
    while (p < text.size() && IsCharsetNameChar(text[p])) ++p;
    // An empty name, as in "charset=;", moves on to the next occurrence instead of returning.
    if (p > start) return text.substr(start, p - start);
  }
  return {};
}

enum class Utf16 { kLittle, kBig };
enum class Utf32 { kLittle, kBig };

// A high surrogate followed by a low one becomes one code point: D83D DE00 gives 0x10000 + (0x3D
// << 10) + 0x200 = 0x1F600. A surrogate without a partner goes to AppendUtf8 as it stands, and a
// trailing odd byte is dropped because the loop needs i + 1 < size.
std::string FromUtf16(std::string_view bytes, Utf16 order) {
  std::string out;
  out.reserve(bytes.size());
  const auto unit = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return order == Utf16::kLittle ? char32_t(a | (b << 8)) : char32_t((a << 8) | b);
  };
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    // i + 3 < size makes sure a second unit exists before it is read.
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Each 4-byte group is assembled most significant byte first, reading the group from its far end
// for little endian; bytes after the last full group are dropped.
std::string FromUtf32(std::string_view bytes, Utf32 order) {
  std::string out;
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    char32_t c = 0;
    for (int k = 0; k < 4; ++k) {
      const auto byte = static_cast<unsigned char>(bytes[i + (order == Utf32::kBig ? k : 3 - k)]);
      c = (c << 8) | byte;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Each byte is its own code point, so bytes 0x80-0xFF become two-byte UTF-8 sequences and any
// input decodes.
std::string FromLatin1(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

std::string_view WithoutUtf8Bom(std::string_view bytes) {
  return bytes.substr(0, 3) == "\xEF\xBB\xBF" ? bytes.substr(3) : bytes;
}

// Decodes in the named character set; false when it is not known.
bool DecodeWith(std::string_view charset, std::string_view body, const CharsetConverter& convert,
                std::string& text) {
  // Names are compared lower-cased, but the converter receives the spelling as written.
  const std::string name = AsciiLowered(charset);
  if (name == "utf-8" || name == "utf8") {
    text = RepairUtf8(WithoutUtf8Bom(body));
  } else if (name == "iso-8859-1" || name == "latin1" || name == "us-ascii") {
    text = FromLatin1(body);
  } else if (name == "utf-16le" || name == "utf-16be" || name == "utf-16") {
    // Big endian when the name says so or when the body starts with FE FF, whatever the name;
    // otherwise little endian. Either mark is then removed.
    const bool big = name == "utf-16be" || body.substr(0, 2) == "\xFE\xFF";
    if (body.substr(0, 2) == "\xFF\xFE" || body.substr(0, 2) == "\xFE\xFF") body.remove_prefix(2);
    text = FromUtf16(body, big ? Utf16::kBig : Utf16::kLittle);
  } else {
    // An empty converter counts as not knowing the charset, so DecodeDocument goes on to its next
    // source.
    return convert && convert(charset, body, text);
  }
  return true;
}

// The text of a document that starts with a byte order mark; false without one.
bool DecodeByBom(std::string_view body, std::string& text) {
  using namespace std::string_view_literals;
  // UTF-32 marks are tested before the UTF-16 ones because FF FE 00 00 also starts with the UTF-16
  // little-endian mark FF FE. The sv literals keep the embedded zero bytes.
  if (body.substr(0, 4) == "\xFF\xFE\0\0"sv) {
    text = FromUtf32(body.substr(4), Utf32::kLittle);
  } else if (body.substr(0, 4) == "\0\0\xFE\xFF"sv) {
    text = FromUtf32(body.substr(4), Utf32::kBig);
  } else if (body.substr(0, 3) == "\xEF\xBB\xBF") {
    text = RepairUtf8(body.substr(3));
  } else if (body.substr(0, 2) == "\xFF\xFE") {
    text = FromUtf16(body.substr(2), Utf16::kLittle);
  } else if (body.substr(0, 2) == "\xFE\xFF") {
    text = FromUtf16(body.substr(2), Utf16::kBig);
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::string DecodeDocument(std::string_view body, std::string_view content_type,
                           const CharsetConverter& convert) {
  std::string text;
  // A header charset that DecodeWith cannot read does not stop the search; the mark and the meta
  // declaration are still tried.
  if (const std::string_view charset = CharsetIn(content_type);
      !charset.empty() && DecodeWith(charset, body, convert, text))
    return text;
  if (DecodeByBom(body, text)) return text;
  if (const std::string_view charset = CharsetIn(body.substr(0, kMetaScanBytes));
      !charset.empty() && DecodeWith(charset, body, convert, text))
    return text;
  // Reached only without a usable declaration or a mark, so valid UTF-8 is returned byte for byte.
  if (IsValidUtf8(body)) return std::string(body);
  // Fails when the converter is empty or does not know GB18030; Latin-1 then takes the text.
  if (DecodeWith("GB18030", body, convert, text)) return text;
  return FromLatin1(body);
}

namespace {

// Walks whole code points, so non-ASCII spaces count as well.
bool HasSpace(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length;
    if (IsUnicodeSpace(CodePointAt(text, i, &length))) return true;
    i += length;
  }
  return false;
}

// What no address typed by hand holds: the characters that a strict reading
// refuses, and a '%' that encodes nothing.
bool IsStrictAddress(std::string_view text) {
  // A '%' needs two hex digits after it: "%20" passes, while "%2x" or a trailing "%" rejects the
  // text.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
        c == '`' || c == '{' || c == '|' || c == '}')
      return false;
    if (c == '%' && !(i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
                      HexDigitValue(text[i + 2]) >= 0))
      return false;
  }
  return true;
}

bool StartsWithScheme(std::string_view text) {
  const std::size_t separator = text.find("://");
  if (separator == std::string_view::npos || separator == 0) return false;
  const std::optional<WebAddress> scheme_only = ParseWebAddress(text.substr(0, separator + 1));
  return scheme_only && !scheme_only->scheme.empty();
}

}  // namespace

std::optional<WebAddress> ParsePageAddress(std::string_view typed) {
  const std::string_view text = TrimmedAscii(typed);
  if (text.empty() || HasSpace(text) || !IsStrictAddress(text)) return std::nullopt;
  const bool has_scheme = StartsWithScheme(text);
  std::optional<WebAddress> address =
      ParseWebAddress(has_scheme ? std::string(text) : "http://" + std::string(text));
  if (!address || !address->has_authority || !address->IsWeb()) return std::nullopt;
  // A bare word ("hello") is no host name; a real host has a dot, or is
  // localhost or an IPv6 literal. "mailto:a@b.com" would otherwise pass as
  // user "mailto:a" at host b.com.
  const std::string& host = address->host;
  // Applies only when no scheme was written. "example.com/video" passes, but "intranet/x" fails
  // because its host has no dot.
  if (!has_scheme &&
      (!address->user_info.empty() || (host.find('.') == std::string::npos && host != "localhost")))
    return std::nullopt;
  return address;
}
