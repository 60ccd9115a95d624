#include "document_text.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// How far into the document a <meta charset> is looked for; browsers stop
// at 1024 bytes, a little more costs nothing.
constexpr qsizetype kMetaScanBytes = 4096;

const QRegularExpression kCharset(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                  QRegularExpression::CaseInsensitiveOption);

QByteArray CharsetIn(const QByteArray& text) {
  const auto match = kCharset.match(QString::fromLatin1(text));
  return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

QString DecodeWith(const QByteArray& charset, const QByteArray& body, bool* ok) {
  QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
  *ok = decoder.isValid();
  return *ok ? QString(decoder.decode(body)) : QString();
}

}  // namespace

QString DecodeDocument(const QByteArray& body, const QByteArray& content_type) {
  bool ok = false;
  if (const QByteArray charset = CharsetIn(content_type); !charset.isEmpty()) {
    QString text = DecodeWith(charset, body, &ok);
    if (ok) return text;
  }
  if (const auto bom = QStringConverter::encodingForData(body); bom) {
    return QStringDecoder(*bom, QStringDecoder::Flag::Stateless).decode(body);
  }
  if (const QByteArray charset = CharsetIn(body.left(kMetaScanBytes)); !charset.isEmpty()) {
    QString text = DecodeWith(charset, body, &ok);
    if (ok) return text;
  }
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(body);
  if (!utf8.hasError()) return text;
  text = DecodeWith("GB18030", body, &ok);
  return ok ? text : QString::fromLatin1(body);
}

QUrl ParsePageAddress(const QString& typed) {
  const QString text = typed.trimmed();
  if (text.isEmpty() || text.contains(QRegularExpression(QStringLiteral("\\s")))) return {};
  QUrl url(text, QUrl::StrictMode);
  const bool has_scheme =
      text.contains(QRegularExpression(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://")));
  if (!has_scheme) url = QUrl(QStringLiteral("http://") + text, QUrl::StrictMode);
  if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) return {};
  // A bare word ("hello") is no host name; a real host has a dot, or is
  // localhost or an IPv6 literal.
  const QString host = url.host();
  if (host.isEmpty()) return {};
  // "mailto:a@b.com" would otherwise pass as user "mailto:a" at host b.com.
  if (!has_scheme && (!url.userInfo().isEmpty() || (!host.contains(u'.') && host != u"localhost")))
    return {};
  return url;
}
