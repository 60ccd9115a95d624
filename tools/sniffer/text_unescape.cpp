#include "text_unescape.h"

#include <QUrl>

namespace {

constexpr int kMaxDecodeRounds = 4;
// \u{10FFFF} is the largest code point.
constexpr int kMaxBracedHexDigits = 6;

int HexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// Reads exactly `count` hex digits at text[pos]; -1 when they are not there.
int ReadHex(const QString& text, qsizetype pos, int count) {
  if (pos + count > text.size()) return -1;
  int value = 0;
  for (int i = 0; i < count; ++i) {
    const int digit = HexValue(text[pos + i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

void AppendCodePoint(QString& out, char32_t code_point) {
  if (code_point == 0 || code_point > 0x10FFFF) {
    out += QChar(QChar::ReplacementCharacter);
    return;
  }
  out += QString::fromUcs4(&code_point, 1);
}

// Handles the escape whose backslash is at text[pos]; returns the length consumed.
qsizetype DecodeOneScriptEscape(const QString& text, qsizetype pos, QString& out) {
  if (pos + 1 >= text.size()) {
    out += text[pos];
    return 1;
  }
  const QChar c = text[pos + 1];
  switch (c.unicode()) {
    case 'n':
      out += u'\n';
      return 2;
    case 'r':
      out += u'\r';
      return 2;
    case 't':
      out += u'\t';
      return 2;
    case 'b':
    case 'f':
    case 'v':
      out += u' ';
      return 2;
    case 'x': {
      const int value = ReadHex(text, pos + 2, 2);
      if (value < 0) break;
      out += QChar(value);
      return 4;
    }
    case 'u': {
      if (pos + 2 < text.size() && text[pos + 2] == u'{') {
        // The brace must close within the longest code point: looking any
        // further would read the rest of the text for every \u{ of a page.
        const qsizetype digits = pos + 3;
        qsizetype close = digits;
        while (close < text.size() && close - digits <= kMaxBracedHexDigits &&
               HexValue(text[close]) >= 0)
          ++close;
        if (close == digits || close - digits > kMaxBracedHexDigits || close >= text.size() ||
            text[close] != u'}')
          break;
        AppendCodePoint(out, char32_t(ReadHex(text, digits, int(close - digits))));
        return close + 1 - pos;
      }
      // Surrogate pairs arrive as two escapes; appending both halves in
      // order rebuilds the character.
      const int value = ReadHex(text, pos + 2, 4);
      if (value < 0) break;
      out += QChar(char16_t(value));
      return 6;
    }
    default:
      out += c;
      return 2;
  }
  // A malformed \x or \u: keep the letter, drop the backslash.
  out += c;
  return 2;
}

struct NamedEntity {
  const char16_t* name;
  char16_t value;
  bool semicolon_optional;
};

constexpr NamedEntity kNamedEntities[] = {
    {u"amp", u'&', true},     {u"lt", u'<', true},      {u"gt", u'>', true},
    {u"quot", u'"', true},    {u"apos", u'\'', false},  {u"sol", u'/', false},
    {u"colon", u':', false},  {u"quest", u'?', false},  {u"equals", u'=', false},
    {u"period", u'.', false}, {u"percnt", u'%', false}, {u"num", u'#', false},
    {u"nbsp", u' ', false},   {u"lpar", u'(', false},   {u"rpar", u')', false},
    {u"comma", u',', false},  {u"semi", u';', false},   {u"bsol", u'\\', false},
};

// Handles the reference whose '&' is at text[pos]; returns the length consumed.
qsizetype DecodeOneEntity(const QString& text, qsizetype pos, QString& out) {
  qsizetype p = pos + 1;
  if (p < text.size() && text[p] == u'#') {
    ++p;
    const bool hex = p < text.size() && (text[p] == u'x' || text[p] == u'X');
    if (hex) ++p;
    const qsizetype digits_start = p;
    char32_t value = 0;
    while (p < text.size() && p - digits_start < 8) {
      const int digit = hex ? HexValue(text[p]) : (text[p].isDigit() ? text[p].digitValue() : -1);
      if (digit < 0) break;
      value = value * (hex ? 16 : 10) + char32_t(digit);
      ++p;
    }
    if (p == digits_start) {
      out += text[pos];
      return 1;
    }
    if (p < text.size() && text[p] == u';') ++p;
    AppendCodePoint(out, value);
    return p - pos;
  }
  // Names are case-sensitive, as in HTML.
  const bool letter = p < text.size() && ((text[p] >= u'a' && text[p] <= u'z') ||
                                          (text[p] >= u'A' && text[p] <= u'Z'));
  for (const NamedEntity& entity : kNamedEntities) {
    if (!letter) break;
    const QStringView name(entity.name);
    if (QStringView(text).mid(p, name.size()) != name) continue;
    const qsizetype after = p + name.size();
    const bool has_semicolon = after < text.size() && text[after] == u';';
    if (!has_semicolon && !entity.semicolon_optional) continue;
    out += QChar(entity.value);
    return after + (has_semicolon ? 1 : 0) - pos;
  }
  out += text[pos];
  return 1;
}

// Copies text to the output, handing each occurrence of marker to decode_one
// (which appends its decoding and returns the length it consumed). The runs
// in between are copied whole, which keeps large documents fast.
template <typename DecodeOne>
QString DecodeAt(const QString& text, QChar marker, DecodeOne decode_one) {
  qsizetype next = text.indexOf(marker);
  if (next < 0) return text;
  QString out;
  out.reserve(text.size());
  qsizetype copied = 0;
  while (next >= 0) {
    out += QStringView(text).mid(copied, next - copied);
    copied = next + decode_one(text, next, out);
    next = text.indexOf(marker, copied);
  }
  out += QStringView(text).mid(copied);
  return out;
}

}  // namespace

QString DecodeScriptEscapes(const QString& text) {
  return DecodeAt(text, u'\\', DecodeOneScriptEscape);
}

QString DecodeHtmlEntities(const QString& text) { return DecodeAt(text, u'&', DecodeOneEntity); }

QString DecodeForScan(const QString& text) {
  // Every escape that decodes is longer than what it stands for, so an
  // unchanged length means nothing was left to decode.
  QString current = text;
  for (int round = 0; round < kMaxDecodeRounds; ++round) {
    QString next = DecodeHtmlEntities(DecodeScriptEscapes(current));
    const bool changed = next.size() != current.size();
    current = std::move(next);
    if (!changed) break;
  }
  return current;
}

QString DecodePercent(const QString& text) {
  if (!text.contains(u'%')) return text;
  return QUrl::fromPercentEncoding(text.toUtf8());
}
