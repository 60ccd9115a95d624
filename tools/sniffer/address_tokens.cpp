#include "address_tokens.h"

#include "text_unescape.h"

namespace {

// Encoded addresses can be wrapped several times (encodeURIComponent applied
// to an already encoded value); each level is one more decode.
constexpr int kMaxPercentDepth = 3;
// Far longer than any real address, even one carrying a signed token.
constexpr qsizetype kMaxTokenLength = 16 * 1024;

bool IsDelimiter(QChar c) {
  if (c.isSpace()) return true;
  switch (c.unicode()) {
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
      return false;
  }
}

// What may stand to the left of the extension: a path, perhaps a scheme and
// host, but no query separators, which belong to an enclosing address or to
// a name=value list.
bool IsPathChar(QChar c) {
  if (IsDelimiter(c)) return false;
  switch (c.unicode()) {
    case '=':
    case '&':
    case '?':
    case '#':
    case ';':
      return false;
    default:
      return true;
  }
}

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

bool StartsWithCi(QStringView text, qsizetype pos, QStringView prefix) {
  return text.mid(pos, prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// Drops what stands before the scheme ("URL:http://..." -> "http://...").
qsizetype SchemeStart(QStringView token) {
  const qsizetype separator = token.indexOf(u"://");
  if (separator <= 0) return 0;
  qsizetype start = separator;
  while (start > 0) {
    const QChar c = token[start - 1];
    if (!(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.')) break;
    --start;
  }
  return start;
}

// An address whose own separators are encoded, or whose '%' signs are
// (a second round of encoding). An encoded character in a plain path, such
// as %20, does not count.
bool LooksPercentEncoded(QStringView path) {
  for (QStringView code : {u"%2F", u"%3A", u"%2E", u"%25"})
    if (path.contains(code, Qt::CaseInsensitive)) return true;
  return false;
}

// End of the query string or fragment that starts at text[pos], if any.
// In an encoded token the value list around it is still raw, so a raw '&'
// or '=' ends it.
qsizetype QueryEnd(QStringView text, qsizetype pos, bool encoded) {
  if (encoded) {
    if (!StartsWithCi(text, pos, u"%3F") && !StartsWithCi(text, pos, u"%23")) return pos;
    while (pos < text.size() && !IsDelimiter(text[pos]) && text[pos] != u'&' && text[pos] != u'=')
      ++pos;
    return pos;
  }
  if (pos >= text.size() || (text[pos] != u'?' && text[pos] != u'#')) return pos;
  const qsizetype start = pos;
  while (pos < text.size() && !IsDelimiter(text[pos])) ++pos;
  // Punctuation that closes a sentence or a list is not part of the query.
  while (pos > start + 1 && QStringView(u".,;:!").contains(text[pos - 1])) --pos;
  return pos;
}

struct ScanState {
  const QStringList& extensions;
  int max_tokens;
  QStringList tokens;
};

void Scan(const QString& text, int depth, ScanState& state);

// Takes the token whose path runs from path_start to the extension at
// ext_dot (".ext" or "%2Eext"; ext_end is just past it). Returns where the
// token ends, or ext_end when there is none.
qsizetype TakeToken(const QString& text, qsizetype path_start, qsizetype ext_dot, qsizetype ext_end,
                    int depth, ScanState& state) {
  const QStringView path = QStringView(text).mid(path_start, ext_dot - path_start);
  if (path.isEmpty() || path.endsWith(u'/')) return ext_end;
  const bool encoded = LooksPercentEncoded(QStringView(text).mid(path_start, ext_end - path_start));
  const qsizetype end = QueryEnd(text, ext_end, encoded);
  const QStringView token = QStringView(text).mid(path_start, end - path_start);
  if (token.size() > kMaxTokenLength) return end;
  if (encoded) {
    if (depth < kMaxPercentDepth) Scan(DecodePercent(token.toString()), depth + 1, state);
    return end;
  }
  state.tokens << token.mid(SchemeStart(token)).toString();
  return end;
}

// One pass over the text. The start of the current run of path characters
// is carried along, and scanning resumes after each token, so a page made of
// nothing but extensions still costs time in proportion to its length.
void Scan(const QString& text, int depth, ScanState& state) {
  qsizetype run_start = 0;
  for (qsizetype i = 0; i < text.size() && state.tokens.size() < state.max_tokens; ++i) {
    if (!IsPathChar(text[i])) {
      run_start = i + 1;
      continue;
    }
    qsizetype ext_start;
    if (text[i] == u'.') {
      ext_start = i + 1;
    } else if (text[i] == u'%' && StartsWithCi(text, i, u"%2E")) {
      ext_start = i + 3;
    } else {
      continue;
    }
    for (const QString& extension : state.extensions) {
      const qsizetype ext_end = ext_start + extension.size();
      if (!StartsWithCi(text, ext_start, extension)) continue;
      if (ext_end < text.size() && IsWordChar(text[ext_end])) continue;
      run_start = TakeToken(text, run_start, i, ext_end, depth, state);
      i = run_start - 1;
      break;
    }
  }
}

}  // namespace

QStringList FindAddressTokens(const QString& text, const QStringList& extensions, int max_tokens) {
  ScanState state{extensions, max_tokens, {}};
  Scan(text, 0, state);
  return state.tokens;
}
