/*
 * Converts between Qt's strings and addresses and the scan library's UTF-8 strings and WebAddress,
 * and supplies a character set converter built on QStringDecoder.
 */
#include "qt_scan_text.h"

#include <QStringDecoder>

std::optional<WebAddress> ToWebAddress(const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return std::nullopt;
  return ParseWebAddress(url.toString(QUrl::FullyEncoded).toStdString());
}

QUrl ToQUrl(const WebAddress& address) {
  return QUrl::fromEncoded(QByteArray::fromStdString(address.ToString()), QUrl::StrictMode);
}

bool ConvertWithQt(std::string_view charset, std::string_view bytes, std::string& utf8) {
  QStringDecoder decoder(QByteArray(charset.data(), qsizetype(charset.size())).constData(),
                         QStringDecoder::Flag::Stateless);
  // An unknown charset returns false and leaves utf8 untouched.
  if (!decoder.isValid()) return false;
  const QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
  utf8 = text.toStdString();
  return true;
}
