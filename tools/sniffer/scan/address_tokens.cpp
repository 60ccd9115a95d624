#include "address_tokens.h"

#include "text_unescape.h"
#include "utf8_text.h"

namespace {

// Encoded addresses can be wrapped several times (encodeURIComponent applied
// to an already encoded value); each level is one more decode.
constexpr int kMaxPercentDepth = 3;
// Far longer than any real address, even one carrying a signed token.
constexpr std::size_t kMaxTokenLength = 16 * 1024;

bool IsAsciiDelimiter(char c) {
  switch (c) {
    case '"':
    case '\'':
    case '`':
    case '<':
    case '>':
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
    case '\\':
    case '|':
    case '^':
    case 0:
      return true;
    default:
      return IsAsciiSpace(c);
  }
}

// The length of the delimiter at text[pos] (a non-ASCII space is several
// bytes), or 0 when there is none.
std::size_t DelimiterAt(std::string_view text, std::size_t pos) {
  const char c = text[pos];
  if (static_cast<unsigned char>(c) < 0x80) return IsAsciiDelimiter(c) ? 1 : 0;
  std::size_t length;
  return IsUnicodeSpace(CodePointAt(text, pos, &length)) ? length : 0;
}

// What may stand to the left of the extension: a path, perhaps a scheme and
// host, but no query separators, which belong to an enclosing address or to
// a name=value list. 0 for a path character, else the length to skip.
std::size_t NonPathAt(std::string_view text, std::size_t pos) {
  switch (text[pos]) {
    case '=':
    case '&':
    case '?':
    case '#':
    case ';':
      return 1;
    default:
      return DelimiterAt(text, pos);
  }
}

bool IsWordCharAt(std::string_view text, std::size_t pos) {
  if (text[pos] == '_') return true;
  std::size_t length;
  return IsLetterOrNumber(CodePointAt(text, pos, &length));
}

bool IsSchemeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.';
}

// Drops what stands before the scheme ("URL:http://..." -> "http://...").
std::size_t SchemeStart(std::string_view token) {
  const std::size_t separator = token.find("://");
  if (separator == std::string_view::npos || separator == 0) return 0;
  std::size_t start = separator;
  while (start > 0 && IsSchemeChar(token[start - 1])) --start;
  return start;
}

// An address whose own separators are encoded, or whose '%' signs are
// (a second round of encoding). An encoded character in a plain path, such
// as %20, does not count.
bool LooksPercentEncoded(std::string_view path) {
  for (std::string_view code : {"%2F", "%3A", "%2E", "%25"})
    if (FindIgnoringAsciiCase(path, code) != std::string_view::npos) return true;
  return false;
}

// End of the query string or fragment that starts at text[pos], if any.
// In an encoded token the value list around it is still raw, so a raw '&'
// or '=' ends it.
std::size_t QueryEnd(std::string_view text, std::size_t pos, bool encoded) {
  if (encoded) {
    if (!HasAtIgnoringAsciiCase(text, pos, "%3F") && !HasAtIgnoringAsciiCase(text, pos, "%23"))
      return pos;
    while (pos < text.size() && DelimiterAt(text, pos) == 0 && text[pos] != '&' && text[pos] != '=')
      ++pos;
    return pos;
  }
  if (pos >= text.size() || (text[pos] != '?' && text[pos] != '#')) return pos;
  const std::size_t start = pos;
  while (pos < text.size() && DelimiterAt(text, pos) == 0) ++pos;
  // Punctuation that closes a sentence or a list is not part of the query.
  while (pos > start + 1 && std::string_view(".,;:!").find(text[pos - 1]) != std::string_view::npos)
    --pos;
  return pos;
}

struct ScanState {
  const std::vector<std::string_view>& extensions;
  std::size_t max_tokens;
  std::vector<std::string> tokens;
};

void Scan(std::string_view text, int depth, ScanState& state);

// Takes the token whose path runs from path_start to the extension at
// ext_dot (".ext" or "%2Eext"; ext_end is just past it). Returns where the
// token ends, or ext_end when there is none.
std::size_t TakeToken(std::string_view text, std::size_t path_start, std::size_t ext_dot,
                      std::size_t ext_end, int depth, ScanState& state) {
  const std::string_view path = text.substr(path_start, ext_dot - path_start);
  if (path.empty() || path.back() == '/') return ext_end;
  const bool encoded = LooksPercentEncoded(text.substr(path_start, ext_end - path_start));
  const std::size_t end = QueryEnd(text, ext_end, encoded);
  const std::string_view token = text.substr(path_start, end - path_start);
  if (token.size() > kMaxTokenLength) return end;
  if (encoded) {
    if (depth < kMaxPercentDepth) Scan(DecodePercent(token), depth + 1, state);
    return end;
  }
  state.tokens.emplace_back(token.substr(SchemeStart(token)));
  return end;
}

// One pass over the text. The start of the current run of path characters
// is carried along, and scanning resumes after each token, so a page made of
// nothing but extensions still costs time in proportion to its length.
void Scan(std::string_view text, int depth, ScanState& state) {
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < text.size() && state.tokens.size() < state.max_tokens; ++i) {
    if (const std::size_t skip = NonPathAt(text, i); skip > 0) {
      i += skip - 1;
      run_start = i + 1;
      continue;
    }
    std::size_t ext_start;
    if (text[i] == '.') {
      ext_start = i + 1;
    } else if (text[i] == '%' && HasAtIgnoringAsciiCase(text, i, "%2E")) {
      ext_start = i + 3;
    } else {
      continue;
    }
    for (const std::string_view extension : state.extensions) {
      const std::size_t ext_end = ext_start + extension.size();
      if (!HasAtIgnoringAsciiCase(text, ext_start, extension)) continue;
      if (ext_end < text.size() && IsWordCharAt(text, ext_end)) continue;
      run_start = TakeToken(text, run_start, i, ext_end, depth, state);
      i = run_start - 1;
      break;
    }
  }
}

}  // namespace

std::vector<std::string> FindAddressTokens(std::string_view text,
                                           const std::vector<std::string_view>& extensions,
                                           std::size_t max_tokens) {
  ScanState state{extensions, max_tokens, {}};
  Scan(text, 0, state);
  return state.tokens;
}
