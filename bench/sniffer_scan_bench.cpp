// How long the sniffing tool searches one document at the size limit (8 MB):
// the decoding, the manifest search and the search for referenced documents,
// as the tool runs them (off its window's thread) on each document it reads.
//
// Run: build/bench/sniffer_scan_bench
// Prints one line per document kind: milliseconds (best of three) and what
// was found. Then the hostile kinds at 1, 2, 4 and 8 MB: time that grows in
// proportion to the size (about twice per line) is linear.

#include <QByteArray>
#include <QElapsedTimer>
#include <QUrl>
#include <cstdio>
#include <functional>

#include "document_text.h"
#include "manifest_scan.h"

namespace {

constexpr qsizetype kDocumentBytes = 8 * 1024 * 1024;

QByteArray Repeat(const QByteArray& unit, qsizetype bytes = kDocumentBytes) {
  QByteArray out;
  out.reserve(bytes + unit.size());
  while (out.size() < bytes) out += unit;
  out.truncate(bytes);
  return out;
}

QByteArray Numbered(const char* format) {
  QByteArray out;
  for (int i = 0; out.size() < kDocumentBytes; ++i)
    out += QByteArray(format).replace("%d", QByteArray::number(i));
  out.truncate(kDocumentBytes);
  return out;
}

void Measure(const char* name, const QByteArray& body) {
  const QUrl page("http://site.test/dir/page.html");
  qint64 best = -1;
  qsizetype addresses = 0, references = 0;
  for (int round = 0; round < 3; ++round) {
    QElapsedTimer timer;
    timer.start();
    const DocumentScan scan =
        ScanDocument(DecodeDocument(body, "text/html"), page, References::kFind);
    addresses = scan.manifests.addresses.size();
    references = scan.references.size();
    const qint64 elapsed = timer.elapsed();
    if (best < 0 || elapsed < best) best = elapsed;
  }
  std::printf("%-34s %6lld ms  %4lld addresses  %5lld references\n", name, (long long)best,
              (long long)addresses, (long long)references);
}

}  // namespace

int main() {
  const QByteArray page_chunk =
      "<div class=\"item\"><a href=\"/video/123.html\">\xe8\xa7\x86\xe9\xa2\x91</a>"
      "<img src=\"/img/123.jpg\" alt=\"x\"><script>var cfg = "
      "{\"id\":123,\"u\":\"\\/api\\/v?id=1\"};"
      "</script></div>\n";
  QByteArray page = Repeat(page_chunk);
  page.replace(
      page.size() - 64, 64,
      QByteArray("<a href=\"http://cdn.test/live/last.f4m?t=1\">x</a>").leftJustified(64, ' '));
  Measure("ordinary page", page);
  Measure("escaped JSON everywhere",
          Repeat("\"http:\\/\\/cdn.test\\/v\\u002Fa.f4m?x=1\\u0026y=2\","));
  Measure("one distinct manifest per line", Numbered("\"/hds/clip%d.f4m\"\n"));
  Measure("nothing but extensions", Repeat("a.f4m."));
  Measure("one endless query", Repeat("a.f4m?"));
  Measure("unclosed tags", Repeat("<param <script src "));
  Measure("one distinct .json per line", Numbered("\"/api/doc%d.json\"\n"));
  Measure("percent-encoded values", Repeat("file=http%3A%2F%2Fh.test%2Fp.f4m%3Fx%3D1&"));
  Measure("unclosed entities and escapes", Repeat("&#x\\x&amp\\u00"));

  std::printf("\nGrowth with the size:\n");
  for (const char* unit : {"\\u{", "\\u{10FFFF", "\\u{0}"}) {
    for (qsizetype megabytes : {1, 2, 4, 8}) {
      const QByteArray name = QByteArray(unit) + " x " + QByteArray::number(megabytes) + " MB";
      Measure(name.constData(), Repeat(unit, megabytes * 1024 * 1024));
    }
  }
  return 0;
}
