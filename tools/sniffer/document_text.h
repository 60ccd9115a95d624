#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Turns a downloaded document into text. The character set comes from the
// Content-Type header, else from a byte order mark, else from a <meta>
// declaration near the start; without any, UTF-8 when the bytes are valid
// UTF-8 and GB18030 otherwise. Addresses are ASCII in every one of these, so
// a wrong guess only garbles the rest of the text.
QString DecodeDocument(const QByteArray& body, const QByteArray& content_type);

// The address the user typed, as an http(s) address; an invalid QUrl when it
// is not a web address. Surrounding spaces are ignored, and a host name
// without a scheme ("example.com/video") is taken as http.
QUrl ParsePageAddress(const QString& typed);
