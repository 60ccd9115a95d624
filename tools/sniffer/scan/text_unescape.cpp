#include "text_unescape.h"

#include <cstdint>

#include "utf8_text.h"

namespace {

constexpr int kMaxDecodeRounds = 4;
// \u{10FFFF} is the largest code point.
constexpr std::size_t kMaxBracedHexDigits = 6;

// Reads exactly `count` hex digits at text[pos]; -1 when they are not there.
long ReadHex(std::string_view text, std::size_t pos, std::size_t count) {
  if (pos + count > text.size()) return -1;
  long value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int digit = HexDigitValue(text[pos + i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

bool IsHighSurrogate(long u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(long u) { return u >= 0xDC00 && u <= 0xDFFF; }

// \uXXXX at text[pos] (the backslash). Surrogate pairs arrive as two
// escapes, which together make one character; a lone half is U+FFFD.
std::size_t DecodeUnicodeEscape(std::string_view text, std::size_t pos, std::string& out) {
  const long value = ReadHex(text, pos + 2, 4);
  if (IsHighSurrogate(value) && pos + 11 < text.size() && text[pos + 6] == '\\' &&
      text[pos + 7] == 'u') {
    const long low = ReadHex(text, pos + 8, 4);
    if (IsLowSurrogate(low)) {
      AppendUtf8(out, char32_t(0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00)));
      return 12;
    }
  }
  AppendUtf8(out, char32_t(value));
  return 6;
}

// Handles the escape whose backslash is at text[pos]; returns the length consumed.
std::size_t DecodeOneScriptEscape(std::string_view text, std::size_t pos, std::string& out) {
  if (pos + 1 >= text.size()) {
    out += text[pos];
    return 1;
  }
  const char c = text[pos + 1];
  switch (c) {
    case 'n':
      out += '\n';
      return 2;
    case 'r':
      out += '\r';
      return 2;
    case 't':
      out += '\t';
      return 2;
    case 'b':
    case 'f':
    case 'v':
      out += ' ';
      return 2;
    case 'x': {
      const long value = ReadHex(text, pos + 2, 2);
      if (value < 0) break;
      AppendUtf8(out, char32_t(value));
      return 4;
    }
    case 'u': {
      if (pos + 2 < text.size() && text[pos + 2] == '{') {
        // The brace must close within the longest code point: looking any
        // further would read the rest of the text for every \u{ of a page.
        const std::size_t digits = pos + 3;
        std::size_t close = digits;
        while (close < text.size() && close - digits <= kMaxBracedHexDigits &&
               HexDigitValue(text[close]) >= 0)
          ++close;
        if (close == digits || close - digits > kMaxBracedHexDigits || close >= text.size() ||
            text[close] != '}')
          break;
        AppendUtf8(out, char32_t(ReadHex(text, digits, close - digits)));
        return close + 1 - pos;
      }
      if (ReadHex(text, pos + 2, 4) < 0) break;
      return DecodeUnicodeEscape(text, pos, out);
    }
    default: {
      // The whole character after the backslash, which may be several bytes.
      std::size_t length;
      CodePointAt(text, pos + 1, &length);
      out.append(text.substr(pos + 1, length));
      return 1 + length;
    }
  }
  // A malformed \x or \u: keep the letter, drop the backslash.
  out += c;
  return 2;
}

struct NamedEntity {
  std::string_view name;
  char value;
  bool semicolon_optional;
};

constexpr NamedEntity kNamedEntities[] = {
    {"amp", '&', true},     {"lt", '<', true},      {"gt", '>', true},      {"quot", '"', true},
    {"apos", '\'', false},  {"sol", '/', false},    {"colon", ':', false},  {"quest", '?', false},
    {"equals", '=', false}, {"period", '.', false}, {"percnt", '%', false}, {"num", '#', false},
    {"nbsp", ' ', false},   {"lpar", '(', false},   {"rpar", ')', false},   {"comma", ',', false},
    {"semi", ';', false},   {"bsol", '\\', false},
};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Handles the reference whose '&' is at text[pos]; returns the length consumed.
std::size_t DecodeOneEntity(std::string_view text, std::size_t pos, std::string& out) {
  std::size_t p = pos + 1;
  if (p < text.size() && text[p] == '#') {
    ++p;
    const bool hex = p < text.size() && (text[p] == 'x' || text[p] == 'X');
    if (hex) ++p;
    const std::size_t digits_start = p;
    std::uint32_t value = 0;
    while (p < text.size() && p - digits_start < 8) {
      const int digit = hex                                  ? HexDigitValue(text[p])
                        : (text[p] >= '0' && text[p] <= '9') ? text[p] - '0'
                                                             : -1;
      if (digit < 0) break;
      value = value * (hex ? 16 : 10) + std::uint32_t(digit);
      ++p;
    }
    if (p == digits_start) {
      out += text[pos];
      return 1;
    }
    if (p < text.size() && text[p] == ';') ++p;
    AppendUtf8(out, char32_t(value));
    return p - pos;
  }
  // Names are case-sensitive, as in HTML.
  if (p < text.size() && IsAsciiLetter(text[p])) {
    for (const NamedEntity& entity : kNamedEntities) {
      if (text.substr(p, entity.name.size()) != entity.name) continue;
      const std::size_t after = p + entity.name.size();
      const bool has_semicolon = after < text.size() && text[after] == ';';
      if (!has_semicolon && !entity.semicolon_optional) continue;
      out += entity.value;
      return after + (has_semicolon ? 1 : 0) - pos;
    }
  }
  out += text[pos];
  return 1;
}

// Copies text to the output, handing each occurrence of marker to decode_one
// (which appends its decoding and returns the length it consumed). The runs
// in between are copied whole, which keeps large documents fast.
template <typename DecodeOne>
std::string DecodeAt(std::string_view text, char marker, DecodeOne decode_one, bool* changed) {
  std::size_t next = text.find(marker);
  bool any = false;
  std::string out;
  if (next != std::string_view::npos) {
    out.reserve(text.size());
    std::size_t copied = 0;
    while (next != std::string_view::npos) {
      out.append(text.substr(copied, next - copied));
      const std::size_t before = out.size();
      const std::size_t consumed = decode_one(text, next, out);
      // Something decoded unless the marker was copied as it stood.
      if (!(consumed == 1 && out.size() == before + 1 && out.back() == marker)) any = true;
      copied = next + consumed;
      next = text.find(marker, copied);
    }
    out.append(text.substr(copied));
  } else {
    out.assign(text);
  }
  if (changed) *changed = any;
  return out;
}

}  // namespace

std::string DecodeScriptEscapes(std::string_view text, bool* changed) {
  return DecodeAt(text, '\\', DecodeOneScriptEscape, changed);
}

std::string DecodeHtmlEntities(std::string_view text, bool* changed) {
  return DecodeAt(text, '&', DecodeOneEntity, changed);
}

std::string DecodeForScan(std::string_view text) {
  std::string current(text);
  for (int round = 0; round < kMaxDecodeRounds; ++round) {
    bool escapes = false, entities = false;
    std::string next = DecodeHtmlEntities(DecodeScriptEscapes(current, &escapes), &entities);
    current = std::move(next);
    if (!escapes && !entities) break;
  }
  return current;
}

std::string DecodePercent(std::string_view text) {
  if (text.find('%') == std::string_view::npos) return std::string(text);
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
        HexDigitValue(text[i + 2]) >= 0) {
      bytes += char(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return RepairUtf8(bytes);
}
