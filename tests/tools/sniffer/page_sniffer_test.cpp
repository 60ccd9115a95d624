// The sniffing tool against fixture pages served on 127.0.0.1: what it finds,
// how it fails, and the bounds that keep a hostile page from holding it.

#include "page_sniffer.h"

#include <QEventLoop>
#include <QStringEncoder>
#include <QTest>
#include <QTimer>

#include "local_http_server.h"
#include "qt_scan_text.h"

namespace {

// Only a bound for a test that has gone wrong; the tests wait for Finished.
constexpr int kGiveUpMs = 60'000;

// The record of one Sniff call: whether Finished arrived, the outcome it carried, and every
// AddressFound emission, sorted so that comparisons do not depend on emission order.
struct SniffRun {
  bool finished = false;
  SniffOutcome outcome;
  QStringList addresses;
};

// Runs one search to completion. Both signals are connected before Start so that no early emission
// is lost. A local event loop then spins until Finished or kGiveUpMs. Both connections are dropped
// before returning because the lambdas capture run and loop by reference; a reused sniffer, as in
// GivesUpOnSilentServers, must not write into a SniffRun whose stack frame is gone.
SniffRun Sniff(PageSniffer& sniffer, const QUrl& page) {
  SniffRun run;
  QEventLoop loop;
  const auto found = QObject::connect(&sniffer, &PageSniffer::AddressFound,
                                      [&run](const QString& address) { run.addresses << address; });
  const auto finished =
      QObject::connect(&sniffer, &PageSniffer::Finished, [&](const SniffOutcome& outcome) {
        run.finished = true;
        run.outcome = outcome;
        loop.quit();
      });
  // The timer's context is the loop, so a pending give-up timer is dropped when the loop is
  // destroyed and cannot quit the loop of a later Sniff.
  QTimer::singleShot(kGiveUpMs, &loop, &QEventLoop::quit);
  sniffer.Start(page);
  // Start may emit Finished before returning. The quit() in that lambda then ran before exec(), so
  // it has no effect, and exec() would wait out the whole kGiveUpMs; this check skips the wait.
  if (!run.finished) loop.exec();
  QObject::disconnect(found);
  QObject::disconnect(finished);
  run.addresses.sort();
  return run;
}

}  // namespace

// All slots share one fixture server, so its request counts accumulate across tests. Tests that
// count requests either take a difference or use paths that only they request.
class PageSnifferTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void FindsManifestsOnPages_data();
  void FindsManifestsOnPages();
  void ReadsScriptsOfTheSameSiteOnly();
  void SelfLinkingPageIsReadOnce();
  void StopsReadingAtTheSizeLimit();
  void GivesUpOnSilentServers();
  void ReadsNoMoreThanTheDocumentLimit();
  void ReadsPagesInQtsCharacterSets();

 private:
  QString Host() const { return server_.Url({}).authority(); }

  // The server serves files from the fixture directory under the source tree, a path fixed at
  // build time.
  LocalHttpServer server_{QStringLiteral(QUENLO_SOURCE_DIR "/tests/fixtures/sniffer")};
};

// Routes are registered once for every test. /loop redirects to itself, so the client runs out of
// redirects. The two silent paths produce the timeouts that GivesUpOnSilentServers expects.
void PageSnifferTest::initTestCase() {
  QVERIFY(server_.Listen());
  server_.AddRedirect(QStringLiteral("/old-page"), QStringLiteral("/videos/relative.html"));
  server_.AddRedirect(QStringLiteral("/loop"), QStringLiteral("/loop"), 301);
  server_.AddSilent(QStringLiteral("/js/silent.js"));
  server_.AddSilent(QStringLiteral("/silent.html"));
}

// Each row gives a page (a server path or a full URL), the expected result, the expected
// addresses, and a fragment that DescribeOutcome's text must contain.
void PageSnifferTest::FindsManifestsOnPages_data() {
  QTest::addColumn<QString>("page");
  QTest::addColumn<SniffResult>("result");
  QTest::addColumn<QStringList>("expected");
  QTest::addColumn<QString>("message");  // a part of what the user reads

  // This obtains a port that refuses connections: listen on an ephemeral localhost port, note its
  // number, and close it before the sniffer connects.
  QTcpServer closed;
  QVERIFY(closed.listen(QHostAddress::LocalHost));
  const QString closed_page = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
  closed.close();

  const QString local = QStringLiteral("http://") + Host();
  QTest::newRow("direct link")
      << "/direct.html" << SniffResult::kFound
      << QStringList{"http://cdn.example.com/live/direct.f4m?token=abc&t=9"} << "找到 1 个清单地址";
  QTest::newRow("relative links") << "/videos/relative.html" << SniffResult::kFound
                                  << QStringList{local + "/hds/root.f4m",
                                                 local + "/videos/hds/clip.f4m"}
                                  << "找到 2 个清单地址";
  // script.html reads three documents and fails one (see ReadsScriptsOfTheSameSiteOnly), so the
  // message fragment checked here is the note about the unreadable document rather than the count.
  QTest::newRow("escaped JSON in an external script and a JSON file")
      << "/script.html" << SniffResult::kFound
      << QStringList{"http://cdn.example.com/vod/escaped.f4m?a=1&b=2", local + "/hds/from-json.f4m"}
      << "另有 1 个引用的文档无法读取";
  QTest::newRow("flashvars") << "/flashvars.html" << SniffResult::kFound
                             << QStringList{"http://cdn.example.com/hds/flash.f4m?a=1&b=2",
                                            local + "/hds/embed.f4m?t=5"}
                             << "找到 2 个清单地址";
  // Links must resolve against the page reached after the redirect. For example, a relative
  // "hds/clip.f4m" gives /videos/hds/clip.f4m; resolved against /old-page it would give
  // /hds/clip.f4m.
  QTest::newRow("redirect, resolved against the final page")
      << "/old-page" << SniffResult::kFound
      << QStringList{local + "/hds/root.f4m", local + "/videos/hds/clip.f4m"}
      << "找到 2 个清单地址";
  QTest::newRow("404") << "/missing.html" << SniffResult::kHttpError << QStringList{}
                       << "服务器返回 HTTP 404 Not Found。";
  QTest::newRow("no manifest") << "/none.html" << SniffResult::kNoManifest << QStringList{}
                               << "没有找到 f4m 清单地址（检查了 2 个文档）";
  QTest::newRow("redirect loop") << "/loop" << SniffResult::kNetworkError << QStringList{}
                                 << "网络错误：重定向次数过多";
  QTest::newRow("connection refused")
      << closed_page << SniffResult::kNetworkError << QStringList{} << "网络错误：服务器拒绝连接";
}

void PageSnifferTest::FindsManifestsOnPages() {
  QFETCH(QString, page);
  QFETCH(SniffResult, result);
  QFETCH(QStringList, expected);
  QFETCH(QString, message);

  PageSniffer sniffer;
  // Only the refused-connection row carries a full URL; every other row is a path on the fixture
  // server.
  const SniffRun run = Sniff(sniffer, page.startsWith(u'/') ? server_.Url(page) : QUrl(page));
  QVERIFY(run.finished);
  QCOMPARE(run.outcome.result, result);
  // The expected list is sorted because Sniff sorts the addresses it collected.
  expected.sort();
  QCOMPARE(run.addresses, expected);
  const QString described =
      ToQString(DescribeOutcome(run.outcome, sniffer.Limits().max_document_bytes));
  QVERIFY2(described.contains(message), qPrintable(described));
}

void PageSnifferTest::ReadsScriptsOfTheSameSiteOnly() {
  PageSniffer sniffer;
  const SniffRun run = Sniff(sniffer, server_.Url(QStringLiteral("/script.html")));
  QCOMPARE(run.outcome.result, SniffResult::kFound);
  // The fixture names this script but it is never requested, while the page is still reported as
  // found from the documents that were read.
  QCOMPARE(server_.RequestCount(QStringLiteral("/js/other.js")), 0);
  // Three documents are read and one fails; the last request must carry a browser-like User-Agent.
  QCOMPARE(run.outcome.documents_read, 3);
  QCOMPARE(run.outcome.documents_failed, 1);
  QVERIFY(server_.LastUserAgent().startsWith("Mozilla/5.0 ("));
}

void PageSnifferTest::SelfLinkingPageIsReadOnce() {
  PageSniffer sniffer;
  const SniffRun run = Sniff(sniffer, server_.Url(QStringLiteral("/self.html")));
  QVERIFY(run.finished);
  QCOMPARE(run.addresses, QStringList{server_.Url(QStringLiteral("/framed.f4m")).toString()});
  // The page links to itself, yet each of the two documents is fetched exactly once; framed.f4m
  // comes from the frame.
  QCOMPARE(server_.RequestCount(QStringLiteral("/self.html")), 1);
  QCOMPARE(server_.RequestCount(QStringLiteral("/frame.html")), 1);
}

void PageSnifferTest::StopsReadingAtTheSizeLimit() {
  // The endless body begins with one manifest link. With a 256 KiB limit, reading stops, truncated
  // is set, and the link from the first bytes is still reported.
  server_.AddEndless(QStringLiteral("/endless.html"), "<a href=\"/hds/first.f4m\">clip</a>");
  SniffLimits limits;
  limits.max_document_bytes = 256 * 1024;
  PageSniffer sniffer(limits);
  const SniffRun run = Sniff(sniffer, server_.Url(QStringLiteral("/endless.html")));
  QCOMPARE(run.outcome.result, SniffResult::kFound);
  QVERIFY(run.outcome.truncated);
  QCOMPARE(run.addresses, QStringList{server_.Url(QStringLiteral("/hds/first.f4m")).toString()});
  QVERIFY(
      ToQString(DescribeOutcome(run.outcome, limits.max_document_bytes)).contains(u"只检查了前"));
}

void PageSnifferTest::GivesUpOnSilentServers() {
  SniffLimits limits;
  // A 500 ms fetch timeout keeps the silent fetches short. The same sniffer is then reused for a
  // second search, which depends on Sniff disconnecting its handlers.
  limits.fetch_timeout_ms = 500;
  PageSniffer sniffer(limits);

  const SniffRun page = Sniff(sniffer, server_.Url(QStringLiteral("/silent.html")));
  QCOMPARE(page.outcome.result, SniffResult::kTimeout);
  QVERIFY(ToQString(DescribeOutcome(page.outcome, limits.max_document_bytes)).contains(u"超时"));

  // A silent script costs the search that script only.
  const SniffRun script = Sniff(sniffer, server_.Url(QStringLiteral("/slow-script.html")));
  // The page is read and only its script times out, so the result is still kFound with the page's
  // own address and one failed document.
  QCOMPARE(script.outcome.result, SniffResult::kFound);
  QCOMPARE(script.outcome.documents_failed, 1);
  QCOMPARE(script.addresses, QStringList{server_.Url(QStringLiteral("/hds/early.f4m")).toString()});
}

void PageSnifferTest::ReadsNoMoreThanTheDocumentLimit() {
  SniffLimits limits;
  limits.max_documents = 4;
  PageSniffer sniffer(limits);
  // The server is shared, so the number of requests is measured as a difference from this count.
  const int before = int(server_.Requests().size());
  const SniffRun run = Sniff(sniffer, server_.Url(QStringLiteral("/many.html")));
  QCOMPARE(run.outcome.result, SniffResult::kFound);
  // Exactly max_documents fetches are made; the five documents beyond the limit are counted as
  // skipped, not fetched.
  QCOMPARE(int(server_.Requests().size()) - before, 4);
  QCOMPARE(run.outcome.documents_skipped, 5);
}

// Qt's converter behind the library's choice of character set: GBK and
// GB18030 as Chinese pages use them.
void PageSnifferTest::ReadsPagesInQtsCharacterSets() {
  const QString text = QStringLiteral("<p>清单 /v.f4m</p>");
  // The bytes come from the GB18030 encoder; the test then labels them GBK, so these characters
  // must encode the same way under both names.
  const QByteArray gbk = QStringEncoder("GB18030").encode(text);
  const auto decoded = [](const QByteArray& body, const char* content_type) {
    return ToQString(DecodeDocument(body.toStdString(), content_type, ConvertWithQt));
  };
  // The three cases are a charset in the Content-Type header, a charset in a meta tag (which stays
  // in the decoded text), and no declaration at all.
  QCOMPARE(decoded(gbk, "text/html; charset=GBK"), text);
  QCOMPARE(decoded("<meta charset=\"gbk\">" + gbk, "text/html"), "<meta charset=\"gbk\">" + text);
  QCOMPARE(decoded(gbk, ""), text);
}

QTEST_GUILESS_MAIN(PageSnifferTest)
#include "page_sniffer_test.moc"
