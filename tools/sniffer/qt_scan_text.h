#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>
#include <string>
#include <string_view>

#include "document_text.h"
#include "web_address.h"

// Where the Qt tool meets the scan library: its UTF-8 texts and addresses
// as Qt's, and Qt's converters for the character sets of pages.

inline QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// The address as the scan library reads it; nothing for an invalid or empty QUrl.
std::optional<WebAddress> ToWebAddress(const QUrl& url);
QUrl ToQUrl(const WebAddress& address);

// Decodes with QStringDecoder, which knows every character set that Qt
// (through ICU) knows.
bool ConvertWithQt(std::string_view charset, std::string_view bytes, std::string& utf8);
