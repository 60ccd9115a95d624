// The download talking to its user, on the real window with the real runner,
// PHP interpreter and downloader script, against HDS streams that the fixture
// server paces on 127.0.0.1: the progress display while a download runs, the
// reason of each failure, and 终止 ending a live recording that is kept.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/download_channel.h"
#include "app/qt/qt_text.h"
#include "app/ui_operations.h"
#include "app_test_support.h"
#include "util/ansi.h"
#include "util/process_by_name.h"
#include "util/program_location.h"

namespace {

constexpr int kWaitMs = 60000;
const QString kFixtures = QStringLiteral(QUENLO_SOURCE_DIR "/tests/fixtures");

// An HDS stream made by the fixture tool and served by one server process
// (no workers, so requests are answered one after another).
class FixtureStream {
 public:
  explicit FixtureStream(const QStringList& make_args) {
    if (QProcess::execute(
            QUENLO_PHP_CLI,
            QStringList{kFixtures + "/make_hds.php", "--dir", dir_.path()} + make_args) != 0)
      return;
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) return;
    port_ = probe.serverPort();
    probe.close();
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.setStandardErrorFile(QProcess::nullDevice());
    server_.start(QUENLO_PHP_CLI, {"-S", QString("127.0.0.1:%1").arg(port_), "-t", dir_.path(),
                                   kFixtures + "/hds_server.php"});
    ready_ = server_.waitForStarted() && QTest::qWaitFor(
                                             [this] {
                                               QTcpSocket socket;
                                               socket.connectToHost(QHostAddress::LocalHost, port_);
                                               return socket.waitForConnected(200);
                                             },
                                             10000);
  }
  ~FixtureStream() {
    server_.kill();
    server_.waitForFinished();
  }
  bool ready() const { return ready_; }
  QString Url(const QString& path) const {
    return QString("http://127.0.0.1:%1/%2").arg(port_).arg(path);
  }
  QString File(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
  QProcess server_;
  quint16 port_ = 0;
  bool ready_ = false;
};

// What the progress display showed at one moment.
struct Shown {
  bool visible;
  int value;
  int maximum;
  QString figures;
};

Shown ShownNow(MainWindow* window) {
  auto* bar = window->findChild<QProgressBar*>("ProgressBar");
  auto* figures = window->findChild<QLabel*>("ProgressFigures");
  return {bar->isVisible() && figures->isVisible(), bar->value(), bar->maximum(), figures->text()};
}

// Samples the progress display after each tick of PollTimer.
class ProgressSampler {
 public:
  explicit ProgressSampler(MainWindow* window) {
    QObject::connect(window->PollTimer(), &QTimer::timeout, &connection_, [this, window] {
      const Shown now = ShownNow(window);
      if (now.visible) samples.push_back(now);
    });
  }
  std::vector<Shown> samples;

 private:
  QObject connection_;
};

QString VideoPath() { return NativePath(GetRunDirectory()) + "/download/video.flv"; }

void Start(MainWindow* window, const QString& address) {
  window->Edit(EditBox::kManifest)->setText(address);
  QTest::mouseClick(window->findChild<QPushButton*>("StartNormalButton"), Qt::LeftButton);
}

QStringList Lines(const std::string& ansi) { return FromAnsi(ansi).split('\n'); }

}  // namespace

class ProgressEndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InitProgramLocation(); }
  void init() {
    QDir(NativePath(GetRunDirectory()) + "/download").removeRecursively();
    if (IsProcessRunning("php.exe")) QSKIP("another php.exe runs here");
  }
  void progressWhileDownloading();
  void progressGoesWithStop();
  void failureReasons_data();
  void failureReasons();
  void stopKeepsALiveRecording();
};

void ProgressEndToEndTest::progressWhileDownloading() {
  // 40 fragments, answered one at a time 60 ms apart: a few seconds.
  FixtureStream stream({"--fragments", "40", "--frag-ms", "500", "--latency", "60"});
  QVERIFY(stream.ready());
  AppTestWorld world;
  qputenv("QUENLO_TEST_EXPLORER_RECORD", world.Path("explorer.txt").toUtf8());
  auto window = world.Open();
  QVERIFY(window);
  ProgressSampler sampler(window.get());
  std::optional<Shown> at_success;
  world.inside_box = [&] { at_success = ShownNow(window.get()); };

  Start(window.get(), stream.Url("manifest.f4m"));
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);
  qunsetenv("QUENLO_TEST_EXPLORER_RECORD");
  QCOMPARE(world.boxes[0].text, util::Ansi("下载成功!"));

  // It appeared, changed as fragments arrived, and never went backwards.
  // A tick may come before the downloader has read the bootstrap: then it
  // knows no total yet, and says so.
  QVERIFY(sampler.samples.size() >= 3);
  QSet<QString> figures;
  int last = 0;
  for (const Shown& s : sampler.samples) {
    QVERIFY2(s.value >= last, qPrintable(s.figures));
    last = s.value;
    if (last == 0 && s.figures.startsWith(QStringLiteral("0/0 片段"))) {
      QVERIFY2(s.figures.endsWith(QStringLiteral("剩余 --:--")), qPrintable(s.figures));
      continue;
    }
    figures.insert(s.figures);
    QVERIFY2(s.figures.contains(QStringLiteral("/40 片段")), qPrintable(s.figures));
  }
  QVERIFY(figures.size() >= 3);
  // Gone by the success box, so that the status bar's text is not cut
  // beside it.
  QVERIFY(at_success && !at_success->visible);
  QVERIFY(!ShownNow(window.get()).visible);
  // The status says how much, how long and where, and then of the MP4 made
  // beside the video.
  const QString status = FromAnsi(world.boxes[0].status);
  QVERIFY2(status.startsWith(QStringLiteral("下载完成！")) &&
               status.contains(QStringLiteral("，用时 ")) &&
               status.contains(QStringLiteral("视频：") + VideoPath()),
           qPrintable(status));
  QCOMPARE(ReadAll(VideoPath()), ReadAll(stream.File("source.flv")));
  QTRY_COMPARE_WITH_TIMEOUT(window->PollPeriod(), 0, kWaitMs);
  QVERIFY2(FromAnsi(GetStatusText()).endsWith(QStringLiteral(" 及 video.mp4")),
           qPrintable(FromAnsi(GetStatusText())));
}

void ProgressEndToEndTest::progressGoesWithStop() {
  FixtureStream stream({"--fragments", "40", "--latency", "200"});
  QVERIFY(stream.ready());
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Start(window.get(), stream.Url("manifest.f4m"));
  QTRY_VERIFY_WITH_TIMEOUT(ShownNow(window.get()).visible, kWaitMs);

  QTest::mouseClick(window->findChild<QPushButton*>("StopButton"), Qt::LeftButton);
  QCOMPARE(world.boxes.size(), size_t(1));
  QCOMPARE(world.boxes[0].text, util::Ansi("下载已终止！"));
  QCOMPARE(GetStatusText(), util::Ansi("下载已终止！"));  // on demand: as before
  QVERIFY(!ShownNow(window.get()).visible);
  QTRY_VERIFY_WITH_TIMEOUT(!IsProcessRunning("php.exe"), kWaitMs);
  QVERIFY(!QFile::exists(VideoPath()));
}

void ProgressEndToEndTest::failureReasons_data() {
  QTest::addColumn<QString>("manifest");
  QTest::addColumn<QString>("reason");
  QTest::addColumn<bool>("log");  // whether the downloader ran and left its log
  QTest::newRow("manifest 404") << "none.f4m?token=t" << QStringLiteral("清单地址返回 HTTP 404")
                                << true;
  QTest::newRow("manifest 403") << "manifest.f4m"
                                << QStringLiteral("访问被拒绝 (HTTP 403)，链接可能已过期") << true;
  QTest::newRow("fragment missing for good")
      << "manifest.f4m?token=t" << QStringLiteral("片段 Seg1-Frag4 多次下载失败 (HTTP 404)")
      << true;
  QTest::newRow("DRM") << "drm.f4m?token=t" << QStringLiteral("视频受 DRM 保护，无法下载") << true;
  QTest::newRow("PHP missing") << "manifest.f4m?token=t" << QStringLiteral("未找到 PHP 或 php-curl")
                               << false;
}

void ProgressEndToEndTest::failureReasons() {
  QFETCH(QString, manifest);
  QFETCH(QString, reason);
  QFETCH(bool, log);
  FixtureStream stream({"--fragments", "6", "--fault", "4=404", "--require-query", "token=t"});
  QVERIFY(stream.ready());
  QFile plain(stream.File("manifest.f4m"));
  QVERIFY(plain.open(QIODevice::ReadOnly));
  QByteArray drm = plain.readAll();
  drm.replace("<bootstrapInfo",
              "<drmAdditionalHeader id=\"d\">AA==</drmAdditionalHeader><bootstrapInfo");
  QFile drm_file(stream.File("drm.f4m"));
  QVERIFY(drm_file.open(QIODevice::WriteOnly) && drm_file.write(drm) == drm.size());
  drm_file.close();

  // PHP missing: the shipped php.exe is a file that cannot run.
  const QString php = NativePath(GetRunDirectory()) + "/php/php.exe";
  const QString php_target = QFile::symLinkTarget(php);
  struct Restore {
    QString link, target;
    ~Restore() {
      if (target.isEmpty()) return;
      QFile::remove(link);
      QFile::link(target, link);
    }
  } restore{php, log ? QString() : php_target};
  if (!log) {
    QVERIFY(!php_target.isEmpty() && QFile::remove(php));
    QFile broken(php);
    QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("not a program\n") > 0);
  }

  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Start(window.get(), stream.Url(manifest));
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);

  const AppTestWorld::Box& box = world.boxes[0];
  QCOMPARE(box.flags, 64);
  QCOMPARE(box.title, std::string("no"));
  const QStringList lines = Lines(box.text);
  QCOMPARE(box.status, util::Ansi("下载失败！若后台进程未停止请点击终止  ") + ToAnsi(reason));
  QCOMPARE(lines.value(0), QStringLiteral("下载失败!"));
  QCOMPARE(lines.value(1), reason);
  // The log is kept where the box says, and holds the downloader's words.
  const QString kept = NativePath(GetRunDirectory()) + "/download/failed-download.log";
  if (log) {
    QCOMPARE(lines.value(2), QStringLiteral("日志：") + kept);
    QVERIFY(ReadAll(kept).contains("Error: "));
  } else {
    QCOMPARE(lines.size(), 2);
  }
  QVERIFY(!ShownNow(window.get()).visible);
}

void ProgressEndToEndTest::stopKeepsALiveRecording() {
  // A fragment a second, from hour 10 on, that goes on for a minute.
  FixtureStream stream(
      {"--fragments", "60", "--frag-ms", "1000", "--ts-offset", "36000000", "--live", "4:1:stall"});
  QVERIFY(stream.ready());
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Start(window.get(), stream.Url("manifest.f4m"));

  // Recording: a busy bar and the recorded time, for a few seconds.
  std::optional<DownloadStatus> status;
  QTRY_VERIFY_WITH_TIMEOUT(
      (status = ReadDownloadStatus(world.job_paths().WorkFolder())) && status->fragments_done >= 5,
      kWaitMs);
  const Shown recording = ShownNow(window.get());
  QVERIFY(recording.visible);
  QCOMPARE(recording.maximum, 0);
  QVERIFY2(recording.figures.startsWith(QStringLiteral("已录制 0:0")),
           qPrintable(recording.figures));

  const qint64 joined = ReadDownloadStatus(world.job_paths().WorkFolder())->fragments_done;
  QTest::mouseClick(window->findChild<QPushButton*>("StopButton"), Qt::LeftButton);
  QCOMPARE(world.boxes.size(), size_t(1));
  QCOMPARE(world.boxes[0].text, util::Ansi("下载已终止！"));
  const QString saved = QStringLiteral("下载已终止！录像已保存：") + VideoPath();
  QVERIFY2(FromAnsi(GetStatusText()).startsWith(saved), qPrintable(FromAnsi(GetStatusText())));
  QVERIFY(!ShownNow(window.get()).visible);
  QVERIFY(!IsProcessRunning("php.exe"));
  // Its MP4 beside it, as a download's.
  QTRY_COMPARE_WITH_TIMEOUT(window->PollPeriod(), 0, kWaitMs);
  QCOMPARE(FromAnsi(GetStatusText()), saved + QStringLiteral(" 及 video.mp4"));
  QCOMPARE(ReadAll(VideoPath().chopped(4) + ".mp4").mid(4, 4), QByteArray("ftyp"));

  // Every fragment joined before the stop is there, and every tag is whole.
  QProcess check;
  check.start(QUENLO_PHP_CLI, {kFixtures + "/recording_check.php", VideoPath(),
                               stream.File("source.flv"), "1000", QString::number(joined)});
  QVERIFY(check.waitForFinished(kWaitMs));
  QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
}

QTEST_MAIN(ProgressEndToEndTest)
#include "progress_e2e_test.moc"
