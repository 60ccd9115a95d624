// A whole download: an HDS stream made by the fixture tool is served on
// 127.0.0.1; its manifest address is typed into the real window and 开始(普通)
// pressed; the real runner, PHP interpreter and downloader fetch it, and the
// poll tick collects it to download/video.flv.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "app/qt/qt_text.h"
#include "app/ui_operations.h"
#include "app_test_support.h"
#include "util/ansi.h"
#include "util/process_by_name.h"
#include "util/program_location.h"

namespace {

constexpr int kWaitMs = 60000;
const QString kFixtures = QStringLiteral(QUENLO_SOURCE_DIR "/tests/fixtures");

quint16 FreePort() {
  QTcpServer probe;
  return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

}  // namespace

class DownloadEndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void downloadsTheStream();

 private:
  QTemporaryDir stream_;
  QProcess server_;
  quint16 port_ = 0;
};

void DownloadEndToEndTest::initTestCase() {
  InitProgramLocation();
  QDir(NativePath(GetRunDirectory()) + "/download").removeRecursively();
  // Several segments and a discontinuity, so the join has real work to do.
  QCOMPARE(QProcess::execute(QUENLO_PHP_CLI,
                             {kFixtures + "/make_hds.php", "--dir", stream_.path(), "--fragments",
                              "12", "--runs", "1:4,2:4,3:4", "--gap", "6:5000"}),
           0);
  QVERIFY(QFile::exists(stream_.filePath("source.flv")));

  port_ = FreePort();
  QVERIFY(port_);
  // One server process, without workers: killing it leaves nothing behind.
  server_.setStandardOutputFile(QProcess::nullDevice());
  server_.setStandardErrorFile(QProcess::nullDevice());
  server_.start(QUENLO_PHP_CLI, {"-S", QString("127.0.0.1:%1").arg(port_), "-t", stream_.path(),
                                 kFixtures + "/hds_server.php"});
  QVERIFY(server_.waitForStarted());
  QVERIFY(QTest::qWaitFor(
      [this] {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port_);
        return socket.waitForConnected(200);
      },
      10000));
}

void DownloadEndToEndTest::cleanupTestCase() {
  server_.kill();
  server_.waitForFinished();
}

void DownloadEndToEndTest::downloadsTheStream() {
  if (IsProcessRunning("php.exe")) QSKIP("another php.exe runs here");
  AppTestWorld world;
  qputenv("QUENLO_TEST_EXPLORER_RECORD", world.Path("explorer.txt").toUtf8());
  auto window = world.Open();
  QVERIFY(window);

  const QString address = QString("http://127.0.0.1:%1/manifest.f4m").arg(port_);
  QTest::keyClicks(window->Edit(EditBox::kManifest), address);
  QTest::mouseClick(window->findChild<QPushButton*>("StartNormalButton"), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);
  QCOMPARE(world.boxes[0].text, util::Ansi("下载成功!"));

  const QString video = NativePath(GetRunDirectory()) + "/download/video.flv";
  const QByteArray source = ReadAll(stream_.filePath("source.flv"));
  QVERIFY(source.size() > 5000);
  QCOMPARE(ReadAll(video), source);
  // The MP4 beside it, and the status bar naming both: the line that said
  // where the video went, and the MP4 after it.
  const std::string& status = world.boxes[0].status;
  const std::string shown = util::Ansi("视频：") + ToAnsi(video);
  QVERIFY(status.find(shown) != std::string::npos);
  const std::string line = status.substr(0, status.find(shown) + shown.size());
  QTRY_COMPARE_WITH_TIMEOUT(window->PollPeriod(), 0, kWaitMs);
  QCOMPARE(GetStatusText(), line + util::Ansi(" 及 video.mp4"));
  QCOMPARE(ReadAll(video.chopped(4) + ".mp4").mid(4, 4), QByteArray("ftyp"));
  QTRY_COMPARE_WITH_TIMEOUT(ReadAll(world.Path("explorer.txt")),
                            "/n,/select," +
                                NativePath(GetRunDirectory()).replace('/', '\\').toUtf8() +
                                "\\download\\video.flv\n",
                            kWaitMs);
  QCOMPARE(QDir(NativePath(world.job_paths().WorkFolder()))
               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
           QStringList{"php"});
  qunsetenv("QUENLO_TEST_EXPLORER_RECORD");
}

QTEST_MAIN(DownloadEndToEndTest)
#include "download_e2e_test.moc"
