#include "address_tokens.h"

#include "text_unescape.h"

namespace {

// Encoded addresses can be wrapped several times (encodeURIComponent applied
// to an already encoded value); each level is one more decode.
constexpr int kMaxPercentDepth = 3;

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

void Scan(const QString& text, const QStringList& extensions, int depth, QStringList& tokens);

// Looks at one occurrence of the extension: ext_dot is where ".ext" or
// "%2Eext" begins, ext_end is just past the extension.
void TakeToken(const QString& text, qsizetype ext_dot, qsizetype ext_end,
               const QStringList& extensions, int depth, QStringList& tokens) {
  qsizetype start = ext_dot;
  while (start > 0 && IsPathChar(text[start - 1])) --start;
  const QStringView path = QStringView(text).mid(start, ext_dot - start);
  if (path.isEmpty() || path.endsWith(u'/')) return;
  const bool encoded = LooksPercentEncoded(QStringView(text).mid(start, ext_end - start));
  const qsizetype end = QueryEnd(text, ext_end, encoded);
  const QStringView token = QStringView(text).mid(start, end - start);
  if (encoded) {
    if (depth < kMaxPercentDepth)
      Scan(DecodePercent(token.toString()), extensions, depth + 1, tokens);
    return;
  }
  tokens << token.mid(SchemeStart(token)).toString();
}

void Scan(const QString& text, const QStringList& extensions, int depth, QStringList& tokens) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    qsizetype ext_start;
    if (text[i] == u'.') {
      ext_start = i + 1;
    } else if (text[i] == u'%' && StartsWithCi(text, i, u"%2E")) {
      ext_start = i + 3;
    } else {
      continue;
    }
    for (const QString& extension : extensions) {
      const qsizetype ext_end = ext_start + extension.size();
      if (!StartsWithCi(text, ext_start, extension)) continue;
      if (ext_end < text.size() && IsWordChar(text[ext_end])) continue;
      TakeToken(text, i, ext_end, extensions, depth, tokens);
      break;
    }
  }
}

}  // namespace

QStringList FindAddressTokens(const QString& text, const QStringList& extensions) {
  QStringList tokens;
  Scan(text, extensions, 0, tokens);
  return tokens;
}
