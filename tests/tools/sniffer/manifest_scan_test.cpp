// The text search of the sniffing tool: snippets of pages, scripts, JSON and
// pasted text against the manifest addresses that must come out of them.

#include "manifest_scan.h"

#include <QStringEncoder>
#include <QTest>

#include "document_text.h"

namespace {

const QUrl kBase(QStringLiteral("http://site.test/dir/page.html"));

}  // namespace

class ManifestScanTest : public QObject {
  Q_OBJECT

 private slots:
  void FindsManifestAddresses_data();
  void FindsManifestAddresses();
  void CountsRelativeAddressesWithoutBase();
  void ListsNoMoreThanTheAddressLimit();
  void FindsSameSiteReferences();
  void HonoursBaseTag();
  void ParsesPageAddress_data();
  void ParsesPageAddress();
  void DecodesDocumentCharset_data();
  void DecodesDocumentCharset();
};

void ManifestScanTest::FindsManifestAddresses_data() {
  QTest::addColumn<QString>("snippet");
  QTest::addColumn<QStringList>("expected");

  // Snippets are UTF-8 raw strings, so their backslashes reach the scanner unchanged.
  const auto row = [](const char* name, const char* snippet, QStringList expected) {
    QTest::newRow(name) << QString::fromUtf8(snippet) << expected;
  };
  row("absolute link", R"(<a href="http://h.test/a/b.f4m">go</a>)", {"http://h.test/a/b.f4m"});
  // The fragment "#top" is cut off, while the query, with its "&", is kept.
  row("query kept, fragment dropped", R"(src='https://h.test/b.f4m?t=1&u=2#top')",
      {"https://h.test/b.f4m?t=1&u=2"});
  row("relative to the document", R"(<a href="v.f4m">)", {"http://site.test/dir/v.f4m"});
  row("root and parent relative", R"("/x/v.f4m" '../up.f4m')",
      {"http://site.test/x/v.f4m", "http://site.test/up.f4m"});
  // A scheme-relative address takes the base's scheme, http.
  row("scheme relative", R"(<a href="//cdn.test/v.f4m">)", {"http://cdn.test/v.f4m"});
  row("escaped slashes in JSON", R"({"u":"http:\/\/h.test\/e.f4m"})", {"http://h.test/e.f4m"});
  // The escaped characters appear in the result as "/" and "&".
  row("unicode escapes", R"(x = "http:\u002F\u002Fh.test\u002Fu.f4m?a=1\u0026b=2";)",
      {"http://h.test/u.f4m?a=1&b=2"});
  // A brace that does not close within six digits leaves the escape as text.
  row("braced unicode escapes",
      R"(x = "http:\u{2F}\u{00002f}h.test\u{2F}w.f4m \u{} \u{1234567}.f4m";)",
      {"http://h.test/w.f4m"});
  row("JSON inside a script string", R"(cfg = "{\"src\":\"http:\\\/\\\/h.test\\\/d.f4m\"}";)",
      {"http://h.test/d.f4m"});
  // The file= value is decoded, so "%3Fx%3D1" becomes "?x=1"; "&y=2" lies outside the encoded
  // value and is not part of the address.
  row("percent-encoded value", R"(go?file=http%3A%2F%2Fh.test%2Fp.f4m%3Fx%3D1&y=2)",
      {"http://h.test/p.f4m?x=1"});
  // %25 decodes to "%", so two rounds of decoding are needed before the address shows.
  row("twice percent-encoded", R"("http%253A%252F%252Fh.test%252Fpp.f4m")",
      {"http://h.test/pp.f4m"});
  // The result keeps "%2F", so an address that is already plain is not decoded further.
  row("encoded query of a plain address kept", R"("http://h.test/q.f4m?next=%2Fhome")",
      {"http://h.test/q.f4m?next=%2Fhome"});
  // Numeric entities, decimal and hex, and "&amp;" are decoded before the address is read.
  row("HTML entities", R"(<a href="http&#58;&#47;&#47;h.test&#x2F;ent.f4m?a=1&amp;b=2">)",
      {"http://h.test/ent.f4m?a=1&b=2"});
  row("entity-escaped JSON in an attribute",
      R"(<div data-config="{&quot;src&quot;:&quot;http:\/\/h.test\/attr.f4m&quot;}">)",
      {"http://h.test/attr.f4m"});
  // A data attribute's relative value resolves against the base.
  row("data attribute", R"(<video data-manifest="/hds/data.f4m"></video>)",
      {"http://site.test/hds/data.f4m"});
  // "&amp;" becomes "&", then the src= value is percent-decoded; "autoPlay=true" is not part of
  // the address.
  row("flashvars param, encoded",
      R"(<param name="flashvars" value="src=http%3A%2F%2Fh.test%2Ff.f4m%3Fa%3D1%26b%3D2&amp;autoPlay=true">)",
      {"http://h.test/f.f4m?a=1&b=2"});
  // Attribute order and the case of "FlashVars" do not matter; the value stops at "&autostart".
  row("flashvars attribute, plain, value before name",
      R"(<param value="file=/hds/e.f4m?t=5&autostart=true" name='FlashVars'>)",
      {"http://site.test/hds/e.f4m?t=5"});
  row("comma path and token query",
      "http://h.test/i/v_,300,600,.mp4.csmil/manifest.f4m?hdnea=st=1~exp=2~acl=/*~hmac=ab",
      {"http://h.test/i/v_,300,600,.mp4.csmil/manifest.f4m?hdnea=st=1~exp=2~acl=/*~hmac=ab"});
  // Text pasted from a browser's network panel and from curl: the line break and the closing quote
  // end each address.
  row("network panel and curl lines",
      "Request URL: https://h.test/live/m.f4m?x=1\ncurl 'https://h.test/c.f4m' -H 'Accept: */*'",
      {"https://h.test/live/m.f4m?x=1", "https://h.test/c.f4m"});
  // The scheme is found even when glued to the "URL:" label.
  row("scheme glued to a label", "URL:http://h.test/glued.f4m", {"http://h.test/glued.f4m"});
  // A trailing ")." or "," is not part of the address.
  row("closing punctuation", "(see http://h.test/t.f4m?a=1). And http://h.test/u.f4m?b=2, too",
      {"http://h.test/t.f4m?a=1", "http://h.test/u.f4m?b=2"});
  // The extension matches case-insensitively, and the output keeps the original case.
  row("capital extension", R"("http://h.test/UP.F4M")", {"http://h.test/UP.F4M"});
  // Three spellings of z.f4m resolve to one address, listed once at its first position; the "#a"
  // fragment is dropped, so it does not make a new entry.
  row("duplicates once, in order",
      R"("/z.f4m" "http://site.test/z.f4m#a" "http:\/\/site.test\/z.f4m" "/y.f4m")",
      {"http://site.test/z.f4m", "http://site.test/y.f4m"});
  // Nothing is found: a bare ".f4m" string, the wrong extensions .f4mx and .f4v, prose, a non-http
  // scheme, and a host that only ends in .f4m.
  row("no manifest",
      R"(url + ".f4m"; "clip.f4mx"; "clip.f4v"; an .f4m file; "rtmp://h.test/v.f4m"; http://h.f4m)",
      {});
}

void ManifestScanTest::FindsManifestAddresses() {
  QFETCH(QString, snippet);
  QFETCH(QStringList, expected);
  // Only the address list is compared here; the unresolved count is checked separately.
  QCOMPARE(FindManifestAddresses(snippet, kBase).addresses, expected);
}

// With an empty base, "rel.f4m" and "/root.f4m" cannot be resolved: they stay out of the list and
// are counted as unresolved, 2 here.
void ManifestScanTest::CountsRelativeAddressesWithoutBase() {
  const ManifestScan scan = FindManifestAddresses(
      QString::fromUtf8(R"("http://h.test/a.f4m" "rel.f4m" "/root.f4m")"), QUrl());
  QCOMPARE(scan.addresses, QStringList{"http://h.test/a.f4m"});
  QCOMPARE(scan.unresolved, 2);
}

// Makes kMaxManifestAddresses + 100 distinct addresses. The list stops at the limit and keeps the
// first ones in order, so the last entry is v(limit - 1).
void ManifestScanTest::ListsNoMoreThanTheAddressLimit() {
  QString text;
  for (int i = 0; i < kMaxManifestAddresses + 100; ++i) text += QStringLiteral(" /v%1.f4m").arg(i);
  const ManifestScan scan = FindManifestAddresses(text, kBase);
  QCOMPARE(scan.addresses.size(), kMaxManifestAddresses);
  QCOMPARE(scan.addresses.last(),
           QStringLiteral("http://site.test/v%1.f4m").arg(kMaxManifestAddresses - 1));
}

// Kept are same-site scripts, frames and linked .json and .xml documents, resolved, without
// fragments, each once, and the upper-case host comes out in lower case. Left out are other.test,
// page.html#again (which resolves to the page itself), the javascript: link and the repeated
// js/a.js.
void ManifestScanTest::FindsSameSiteReferences() {
  const QString page = QString::fromUtf8(R"html(
    <script src="js/a.js"></script>
    <SCRIPT SRC='http://SITE.test/js/b.js?v=2#x'></SCRIPT>
    <iframe src="/frame.html"></iframe>
    <script src="http://other.test/c.js"></script>
    <iframe src="page.html#again"></iframe>
    <script>load("cfg\/video.json?id=3"); feed = "https://site.test/feed.xml";</script>
    <a href="data.json">data</a> <a href="javascript:void(0)">x</a>
    <script src="js/a.js"></script>)html");
  const QList<QUrl> expected{
      QUrl("http://site.test/dir/js/a.js"), QUrl("http://site.test/js/b.js?v=2"),
      QUrl("http://site.test/frame.html"),  QUrl("http://site.test/dir/cfg/video.json?id=3"),
      QUrl("https://site.test/feed.xml"),   QUrl("http://site.test/dir/data.json")};
  // The expected order is the order of first appearance in the page.
  QCOMPARE(FindReferencedDocuments(page, kBase, kBase), expected);
}

void ManifestScanTest::HonoursBaseTag() {
  const QString page = QString::fromUtf8(R"(<head><base href="/media/"></head><a href="v.f4m">)");
  const QUrl base = DocumentBase(page, kBase);
  QCOMPARE(base, QUrl("http://site.test/media/"));
  QCOMPARE(FindManifestAddresses(page, base).addresses,
           QStringList{"http://site.test/media/v.f4m"});
}

void ManifestScanTest::ParsesPageAddress_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("expected");  // empty: not a web address
  QTest::newRow("http") << "http://h.test/v?id=1"
                        << "http://h.test/v?id=1";
  QTest::newRow("https, spaces around") << "  https://h.test/v  "
                                        << "https://h.test/v";
  QTest::newRow("no scheme") << "www.h.test/video/1"
                             << "http://www.h.test/video/1";
  QTest::newRow("localhost with port") << "localhost:8080/v"
                                       << "http://localhost:8080/v";
  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("words") << "hello world"
                         << "";
  QTest::newRow("one word") << "hello"
                            << "";
  QTest::newRow("ftp") << "ftp://h.test/v"
                       << "";
  QTest::newRow("file") << "file:///etc/passwd"
                        << "";
  QTest::newRow("javascript") << "javascript:alert(1)"
                              << "";
  QTest::newRow("mailto") << "mailto:a@h.test"
                          << "";
  QTest::newRow("scheme only") << "http://"
                               << "";
}

void ManifestScanTest::ParsesPageAddress() {
  QFETCH(QString, typed);
  QFETCH(QString, expected);
  const QUrl url = ParsePageAddress(typed);
  // An invalid URL becomes an empty string, so rejected rows compare equal to "".
  QCOMPARE(url.isValid() ? url.toString() : QString(), expected);
}

// The same text in four encodings. GB18030 is a superset of GBK, so this text decodes under the
// "GBK" label, from the header or from the meta tag. UTF-16 is recognized from its byte order mark
// with no content type, and undeclared bytes are read as UTF-8.
void ManifestScanTest::DecodesDocumentCharset_data() {
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<QByteArray>("content_type");
  const QString text = QStringLiteral("<p>清单 /v.f4m</p>");
  const QByteArray gbk = QStringEncoder("GB18030").encode(text);
  QTest::newRow("header charset") << gbk << QByteArray("text/html; charset=GBK");
  QTest::newRow("meta charset") << QByteArray("<meta charset=\"gbk\">") + gbk
                                << QByteArray("text/html");
  QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  QTest::newRow("UTF-16 with BOM") << QByteArray(utf16.encode(text)) << QByteArray();
  QTest::newRow("undeclared UTF-8") << text.toUtf8() << QByteArray();
}

void ManifestScanTest::DecodesDocumentCharset() {
  QFETCH(QByteArray, body);
  QFETCH(QByteArray, content_type);
  // contains is used because the meta tag or the BOM may surround the decoded text.
  QVERIFY(DecodeDocument(body, content_type).contains(QStringLiteral("清单 /v.f4m")));
}

QTEST_GUILESS_MAIN(ManifestScanTest)
#include "manifest_scan_test.moc"
