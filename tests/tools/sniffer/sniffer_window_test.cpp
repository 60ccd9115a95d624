// The window of the sniffing tool, driven as a user would.

#include "sniffer_window.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTableWidget>
#include <QTest>
#include <QThreadPool>

#include "local_http_server.h"

namespace {

// This is the upper bound for every QTRY wait in these tests.
constexpr int kWaitMs = 30'000;

}  // namespace

// Each test gets a new window from init, deleted in cleanup, while one fixture server serves every
// test.
class SnifferWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void SniffsPageAndCopiesAddresses();
  void RejectsWhatIsNotAWebAddress();
  void FindsAddressesInPastedText();
  void StopEndsTheSearch();
  void StopWorksWhileADocumentIsSearched();

 private:
  template <typename T>
  T* Find(const char* name) const {
    return window_->findChild<T*>(QString::fromLatin1(name));
  }
  QString Status() const { return Find<QLabel>("StatusLabel")->text(); }
  QTableWidget* Table() const { return Find<QTableWidget>("AddressTable"); }
  // This fills the address box and clicks; it does not wait for the search.
  void Sniff(const QString& address) {
    Find<QLineEdit>("PageEdit")->setText(address);
    QTest::mouseClick(Find<QPushButton>("SniffButton"), Qt::LeftButton);
  }

  LocalHttpServer server_{QStringLiteral(QUENLO_SOURCE_DIR "/tests/fixtures/sniffer")};
  SnifferWindow* window_ = nullptr;
};

void SnifferWindowTest::initTestCase() {
  QVERIFY(server_.Listen());
  server_.AddSilent(QStringLiteral("/js/silent.js"));
}

void SnifferWindowTest::init() {
  window_ = new SnifferWindow();
  window_->show();
  // Clicks are sent only once the window is exposed.
  QVERIFY(QTest::qWaitForWindowExposed(window_));
  QCOMPARE(window_->windowTitle(), QStringLiteral("嗅探工具"));
}

void SnifferWindowTest::cleanup() {
  delete window_;
  window_ = nullptr;
  // Deleting the window must leave no top-level widget behind.
  QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void SnifferWindowTest::SniffsPageAndCopiesAddresses() {
  Sniff(server_.Url(QStringLiteral("/videos/relative.html")).toString());
  // The Sniff button being enabled again is the sign that the search has ended.
  QTRY_VERIFY_WITH_TIMEOUT(Find<QPushButton>("SniffButton")->isEnabled(), kWaitMs);
  QVERIFY2(Status().contains(u"找到 2 个清单地址"), qPrintable(Status()));
  QCOMPARE(Table()->rowCount(), 2);

  // A double click is a click followed by a second press.
  const QString first = Table()->item(0, 0)->text();
  const QPoint cell = Table()->visualItemRect(Table()->item(0, 0)).center();
  QTest::mouseClick(Table()->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseDClick(Table()->viewport(), Qt::LeftButton, {}, cell);
  // The double click copies that cell's text to the clipboard.
  QCOMPARE(QApplication::clipboard()->text(), first);
  QVERIFY(first.endsWith(u".f4m"));

  const QString second = Table()->item(1, 0)->text();
  // Column 1 of each row holds a copy button. A click on it copies that row's address and names it
  // in the status.
  auto* copy_button = qobject_cast<QPushButton*>(Table()->cellWidget(1, 1));
  QVERIFY(copy_button);
  QTest::mouseClick(copy_button, Qt::LeftButton);
  QCOMPARE(QApplication::clipboard()->text(), second);
  QVERIFY(Status().contains(second));
}

void SnifferWindowTest::RejectsWhatIsNotAWebAddress() {
  // The request count is taken first so that the last check can show the rejected address caused
  // no fetch.
  const int requests = int(server_.Requests().size());
  Sniff(QStringLiteral("ftp://127.0.0.1/video"));
  QVERIFY(Status().contains(u"这不是网页地址"));
  // A rejection sets the status label's "error" property as well as its text.
  QVERIFY(Find<QLabel>("StatusLabel")->property("error").toBool());
  QVERIFY(Find<QPushButton>("SniffButton")->isEnabled());
  QCOMPARE(Table()->rowCount(), 0);
  QCOMPARE(int(server_.Requests().size()), requests);
}

void SnifferWindowTest::FindsAddressesInPastedText() {
  // The address box supplies the page for relative addresses; nothing is fetched.
  Find<QLineEdit>("PageEdit")->setText(QStringLiteral("http://site.test/dir/page.html"));
  Find<QPlainTextEdit>("PasteEdit")
      ->setPlainText(QStringLiteral("Request URL: http://h.test/a.f4m?x=1\n"
                                    "<a href=\"clip.f4m\">  http://h.test/a.f4m?x=1"));
  // The same address appears twice in the pasted text and is listed once; "clip.f4m" resolves
  // against the page given in the address box.
  QTest::mouseClick(Find<QPushButton>("SearchTextButton"), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(Find<QPushButton>("SniffButton")->isEnabled(), kWaitMs);
  QVERIFY2(Status().contains(u"找到 2 个清单地址"), qPrintable(Status()));
  QCOMPARE(Table()->rowCount(), 2);
  QCOMPARE(Table()->item(0, 0)->text(), QStringLiteral("http://h.test/a.f4m?x=1"));
  QCOMPARE(Table()->item(1, 0)->text(), QStringLiteral("http://site.test/dir/clip.f4m"));

  // Every button, those in the list included, has room around its text.
  QList<QPushButton*> buttons = window_->findChildren<QPushButton*>();
  // One copy button is expected per row.
  QCOMPARE(Table()->findChildren<QPushButton*>("CopyButton").size(), 2);
  for (QPushButton* button : buttons) {
    const int text = button->fontMetrics().horizontalAdvance(button->text());
    // Each button must be at least 16 pixels wider than the advance of its text.
    QVERIFY2(
        button->width() >= text + 16,
        qPrintable(
            QString("%1: %2 for text of %3").arg(button->text()).arg(button->width()).arg(text)));
    QVERIFY2(button->height() >= button->sizeHint().height(), qPrintable(button->text()));
  }
}

void SnifferWindowTest::StopEndsTheSearch() {
  // The page's own address arrives while its script never does.
  // Idle, no progress is drawn; while searching, it is.
  auto* progress = Find<QWidget>("ProgressBar");
  QVERIFY(!progress->isVisible());
  Sniff(server_.Url(QStringLiteral("/slow-script.html")).toString());
  QVERIFY(progress->isVisible());
  // The page's address arrives first. The test then waits until silent.js has been requested, so
  // that Stop arrives while that fetch is pending.
  QTRY_COMPARE_WITH_TIMEOUT(Table()->rowCount(), 1, kWaitMs);
  QTRY_COMPARE_WITH_TIMEOUT(server_.RequestCount(QStringLiteral("/js/silent.js")), 1, kWaitMs);
  auto* stop_button = Find<QPushButton>("StopButton");
  QVERIFY(stop_button->isEnabled());
  QTest::mouseClick(stop_button, Qt::LeftButton);
  // Stop takes effect at once: status, buttons, and progress change without waiting, and the row
  // already found stays.
  QVERIFY2(Status().contains(u"已停止"), qPrintable(Status()));
  QVERIFY(!stop_button->isEnabled());
  QVERIFY(Find<QPushButton>("SniffButton")->isEnabled());
  QCOMPARE(Table()->rowCount(), 1);
  QVERIFY(!progress->isVisible());
}

void SnifferWindowTest::StopWorksWhileADocumentIsSearched() {
  // The search of the page is held open until the test lets it go. Were it
  // run in the window's thread, the window would answer nothing meanwhile
  // and the search would have ended, with its address, before Stop.
  QSemaphore searching, release;
  // The scanner is replaced with a wrapper that signals entry, blocks until released (at most
  // kWaitMs), and then runs the normal ScanDocument.
  auto* sniffer = window_->findChild<PageSniffer*>();
  QVERIFY(sniffer);
  sniffer->SetScanner([&](const std::string& text, const WebAddress& url, References references) {
    searching.release();
    release.tryAcquire(1, kWaitMs);
    return ScanDocument(text, url, references);
  });
  Sniff(server_.Url(QStringLiteral("/direct.html")).toString());
  // The test waits until the scan of the page has started on its worker thread.
  QTRY_COMPARE_WITH_TIMEOUT(searching.available(), 1, kWaitMs);

  auto* stop_button = Find<QPushButton>("StopButton");
  QVERIFY(stop_button->isEnabled());
  QTest::mouseClick(stop_button, Qt::LeftButton);
  QVERIFY2(Status().contains(u"已停止"), qPrintable(Status()));
  QVERIFY(Find<QPushButton>("SniffButton")->isEnabled());

  // Let the search end: its address comes too late to be shown.
  release.release();
  // The test waits for the pool's threads to finish, then delivers the queued events, so a late
  // result would have reached the window by now.
  QVERIFY(QThreadPool::globalInstance()->waitForDone(kWaitMs));
  QCoreApplication::sendPostedEvents();
  // No row appears, which shows that results arriving after Stop are dropped.
  QCOMPARE(Table()->rowCount(), 0);
  QVERIFY2(Status().contains(u"已停止"), qPrintable(Status()));
}

QTEST_MAIN(SnifferWindowTest)
#include "sniffer_window_test.moc"
