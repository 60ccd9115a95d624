// The distributor's contact details: no made-up detail is shown while the
// distributor has filled in none, only a web address goes to the browser,
// and the About window and ContactButton read the same contact.ini.
#include "app/maker_contact.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/qt/qt_text.h"
#include "app/side_commands.h"
#include "app/ui_operations.h"
#include "app_test_support.h"
#include "util/program_location.h"

class MakerContactTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void isWebAddress_data();
  void isWebAddress();
  void contact_data();
  void contact();
};

void MakerContactTest::initTestCase() {
  // The test program's folder is the program's folder, where contact.ini is
  // looked for; without this it would be the file system's root.
  InitProgramLocation();
  QVERIFY(!GetRunDirectory().empty());
}

void MakerContactTest::isWebAddress_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("web");
  const struct {
    const char* text;
    bool web;
  } rows[] = {
      {"https://q.example/me", true},
      {"http://q.example", true},
      {"HTTPS://Q.example:8443/a?b=c#d", true},
      {"http://127.0.0.1/", true},
      {"http://[::1]:80/x", true},
      {"https://q.example/\xC4\xE3\xBA\xC3", true},  // an ANSI path stays
      {"", false},
      {"https://", false},
      {"http:///etc/passwd", false},
      {"http://:80/", false},
      {"file:///usr/bin/xterm", false},
      {"/usr/bin/xterm", false},
      {"xterm", false},
      {"javascript:alert(1)", false},
      {"https://q.example/a b", false},
      {"https://q.example/\"x\"", false},
      {"https://q.example/\tx", false},
      {"https://user@evil.example/", false},
      {"https://q.example/a|b", false},
  };
  for (const auto& row : rows) QTest::newRow(row.text) << QByteArray(row.text) << row.web;
}

void MakerContactTest::isWebAddress() {
  QFETCH(QByteArray, text);
  QFETCH(bool, web);
  QCOMPARE(IsWebAddress(text.toStdString()), web);
}

void MakerContactTest::contact_data() {
  QTest::addColumn<QByteArray>("file");  // contact.ini's content; "-" for no file
  QTest::addColumn<QString>("about_line");
  QTest::addColumn<QString>("opened");   // the end of what ContactButton opens
  QTest::addColumn<int>("opener_exit");  // how the desktop's opener ends
  QTest::addColumn<QString>("status");   // the status bar's text after it ended

  const QString version = QStringLiteral("版本 3.0 测试版");
  const QString instructions = QStringLiteral("使用说明.txt");
  const QString ready = QStringLiteral("就绪！");
  const QByteArray filled("[contact]\nnumber=QQ 10001\npage=https://q.example/me\n");
  const QString page = QStringLiteral("https://q.example/me");
  QTest::newRow("no file") << QByteArray("-") << version << instructions << 0 << ready;
  QTest::newRow("empty file") << QByteArray() << version << instructions << 0 << ready;
  QTest::newRow("not a web address") << QByteArray("[contact]\nnumber=\npage=/usr/bin/xterm\n")
                                     << version << instructions << 0 << ready;
  QTest::newRow("filled in") << filled << QStringLiteral("QQ 10001") << page << 0 << ready;
  // Nothing could open the page: the status bar gives its address.
  QTest::newRow("filled in, no browser") << filled << QStringLiteral("QQ 10001") << page << 3
                                         << FromAnsi(PageNotOpenedStatusText(ToAnsi(page)));
}

void MakerContactTest::contact() {
  QFETCH(QByteArray, file);
  QFETCH(QString, about_line);
  QFETCH(QString, opened);
  QFETCH(int, opener_exit);
  QFETCH(QString, status);
  AppTestWorld world;
  QVERIFY(world.PlaceStandInTool());  // so that start-up opens nothing else
  QVERIFY(world.PlaceInstructions());
  // Beside the program: the test program's own folder, which no other test shares.
  const QString ini = NativePath(GetRunDirectory()) + '/' + kMakerContactFile;
  QFile::remove(ini);
  if (file != "-") {
    QFile settings(ini);
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(file);
  }
  auto window = world.Open();
  QVERIFY(window);
  world.SetOpenerExit(opener_exit);

  QString line;
  RunWhileModal(
      [] { AboutCommand(); },
      [&line](QWidget* about) { line = about->findChild<QLabel*>("AboutContactLabel")->text(); });
  QCOMPARE(line, about_line);
  QTest::mouseClick(window->findChild<QPushButton*>("ContactButton"), Qt::LeftButton);
  QTRY_COMPARE(world.OpenedTargets().size(), 1);
  QVERIFY2(world.OpenedTargets()[0].endsWith(opened), qPrintable(world.OpenedTargets()[0]));
  QTRY_VERIFY(PidsNamed("xdg-open").isEmpty());
  QTRY_COMPARE(FromAnsi(GetStatusText()), status);
  QFile::remove(ini);
}

QTEST_MAIN(MakerContactTest)
#include "maker_contact_test.moc"
