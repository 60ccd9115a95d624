// The sniffing tool's reading of a page: each decoder gives back a text
// written in its escapes, never lengthens a text (the repeated decoding
// stops on that), and a scan of any document lists only absolute http(s)
// manifest addresses and same-site documents, each once, the plain address
// at the top of the page among them.
#include <QSet>
#include <QString>
#include <QUrl>
#include <string>

#include "manifest_scan.h"
#include "tests/fuzz/fuzz_check.h"
#include "text_unescape.h"

namespace {

const QString kKnownAddress = QStringLiteral("http://fuzz.example/known.f4m");

void CheckDecoders(const QString& text) {
  QString script, html;
  for (QChar unit : text)
    script += QStringLiteral("\\u%1").arg(unit.unicode(), 4, 16, QLatin1Char('0'));
  FUZZ_CHECK(DecodeScriptEscapes(script) == text);
  bool holds_nul = false;
  for (char32_t code_point : text.toUcs4()) {
    html += QStringLiteral("&#x%1;").arg(uint(code_point), 0, 16);
    holds_nul = holds_nul || code_point == 0;
  }
  // U+0000 is no character a page may give: it decodes to U+FFFD.
  if (!holds_nul) FUZZ_CHECK(DecodeHtmlEntities(html) == text);
  FUZZ_CHECK(DecodePercent(QString::fromLatin1(QUrl::toPercentEncoding(text))) == text);

  FUZZ_CHECK(DecodeScriptEscapes(text).size() <= text.size());
  FUZZ_CHECK(DecodeHtmlEntities(text).size() <= text.size());
  FUZZ_CHECK(DecodePercent(text).size() <= text.size());
}

void CheckScan(const QString& page) {
  const QUrl document(QStringLiteral("http://fuzz.example/dir/page.html"));
  const DocumentScan scan = ScanDocument(kKnownAddress + u'\n' + page, document, References::kFind);
  const QStringList& addresses = scan.manifests.addresses;
  FUZZ_CHECK(addresses.size() <= kMaxManifestAddresses);
  FUZZ_CHECK(!addresses.isEmpty() && addresses.first() == kKnownAddress);
  FUZZ_CHECK(QSet<QString>(addresses.begin(), addresses.end()).size() == addresses.size());
  for (const QString& address : addresses) {
    const QUrl url(address, QUrl::StrictMode);
    FUZZ_CHECK(url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https"));
    FUZZ_CHECK(!url.host().isEmpty() && !url.hasFragment());
    FUZZ_CHECK(url.path().endsWith(QStringLiteral(".f4m"), Qt::CaseInsensitive));
  }
  QSet<QUrl> seen;
  for (const QUrl& reference : scan.references) {
    FUZZ_CHECK(IsSameSite(reference, document) && reference != document);
    FUZZ_CHECK(!seen.contains(reference));
    seen.insert(reference);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(bytes), qsizetype(size));
  CheckDecoders(text);
  CheckScan(text);
  return 0;
}
