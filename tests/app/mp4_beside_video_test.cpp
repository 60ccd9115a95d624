// The MP4 made beside each saved video: its name follows the video's, in
// download/ and in the user's download folder; the status bar names both; a
// video whose MP4 cannot be made is still the download's outcome.
#include <QTemporaryDir>

#include "download_job_support.h"

namespace {

const QString kFixtures = QStringLiteral(QUENLO_SOURCE_DIR "/tests/fixtures");

}  // namespace

class Mp4BesideVideoTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init() {
    if (!ReadyForDownload()) QSKIP("another php.exe runs here");
  }

  void mp4FollowsTheVideo_data();
  void mp4FollowsTheVideo();
  void videoWithoutMp4IsStillSaved_data();
  void videoWithoutMp4IsStillSaved();
  void stopOrCloseWhileTheMp4IsMade_data();
  void stopOrCloseWhileTheMp4IsMade();

 private:
  // The whole FLV of a fixture stream, as a download leaves it.
  QString Flv(const QString& stream) const { return streams_.filePath(stream + "/source.flv"); }

  QTemporaryDir streams_;
};

void Mp4BesideVideoTest::initTestCase() {
  QVERIFY(InitDownloadJobTree());
  // H.264 and AAC; the same with an encoder restarted with other settings
  // part-way; VP6 with AAC; and a minute of larger frames (45 MB), whose MP4
  // takes a while.
  const QList<QStringList> streams = {{"h264", "--fragments", "3"},
                                      {"restarted", "--fragments", "4", "--new-config-at", "3"},
                                      {"vp6", "--fragments", "3", "--vp6"},
                                      {"long", "--fragments", "60", "--video-bytes", "30000"}};
  for (const QStringList& stream : streams) {
    QCOMPARE(QProcess::execute(QUENLO_PHP_CLI, QStringList{kFixtures + "/make_hds.php", "--dir",
                                                           streams_.filePath(stream[0])} +
                                                   stream.mid(1)),
             0);
    QVERIFY(QFile::exists(Flv(stream[0])));
  }
}

void Mp4BesideVideoTest::mp4FollowsTheVideo_data() {
  QTest::addColumn<QString>("stream");
  QTest::addColumn<QString>("taken");  // files there before, in the world's home; "" for none
  QTest::addColumn<bool>("beside_program");
  QTest::addColumn<QString>("video");  // where the video lands
  QTest::newRow("download/, replacing an older video's MP4") << "h264"
                                                             << "" << true << "download/video.flv";
  QTest::newRow("the user's download folder, numbered as the video")
      << "h264"
      << "Downloads/Quenlo/video.flv" << false << "Downloads/Quenlo/video (2).flv";
  QTest::newRow("a number whose MP4 is taken is passed over")
      << "h264"
      << "Downloads/Quenlo/video.flv;Downloads/Quenlo/video (2).mp4" << false
      << "Downloads/Quenlo/video (3).flv";
  QTest::newRow("settings that change part-way: the first part")
      << "restarted"
      << "" << true << "download/video.flv";
}

void Mp4BesideVideoTest::mp4FollowsTheVideo() {
  QFETCH(QString, stream);
  QFETCH(QString, taken);
  QFETCH(bool, beside_program);
  QFETCH(QString, video);
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  const QString home = world.Path("home/");
  for (const QString& name : taken.split(';', Qt::SkipEmptyParts)) {
    QVERIFY(QDir().mkpath(QFileInfo(home + name).path()));
    QFile file(home + name);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("taken") == 5);
  }
  if (beside_program) {
    QVERIFY(QDir().mkpath(RunFolder() + "/download"));
    QFile old(Mp4Path());
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an older video's MP4") > 0);
  } else {
    // A file in the way of download/.
    QFile file(RunFolder() + "/download");
    QVERIFY(file.open(QIODevice::WriteOnly));
  }

  download.Leave("v.flv=@" + Flv(stream));
  download.Start(window.get(), "http://x/a.f4m");
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);
  QCOMPARE(world.boxes[0].text, util::Ansi("下载成功!"));

  const QString flv = beside_program ? RunFolder() + "/" + video : home + video;
  const QString mp4 = flv.chopped(4) + ".mp4";
  const std::string line =
      util::Ansi(beside_program ? "下载完成！视频：" : "下载完成！视频已保存到：") + ToAnsi(flv);
  // Both named: the video in full, its MP4 beside it by name; one that holds
  // only the first part says so, and why.
  const std::string both = line + util::Ansi(" 及 ") + ToAnsi(QFileInfo(mp4).fileName());
  const std::string done = StatusOnceMp4IsDone(window.get());
  if (stream == "restarted") {
    const std::string first_part = both + util::Ansi("（MP4 只含视频的前一部分：");
    QCOMPARE(done.substr(0, first_part.size()), first_part);
    QVERIFY(Bytes(done).endsWith(Bytes(util::Ansi("）"))));
    QVERIFY(done.size() > first_part.size() + util::Ansi("）").size());
  } else {
    QCOMPARE(done, both);
  }
  QCOMPARE(ReadAll(flv), ReadAll(Flv(stream)));
  QCOMPARE(ReadAll(mp4).mid(4, 4), QByteArray("ftyp"));
  // Explorer selects the video, as before.
  QTRY_COMPARE_WITH_TIMEOUT(download.ExplorerArguments(), "/n,/select," + WindowsForm(flv) + "\n",
                            kWaitMs);
  // Nothing half made is left beside them, and nothing taken was touched.
  QStringList expected = {QFileInfo(flv).fileName(), QFileInfo(mp4).fileName()};
  for (const QString& name : taken.split(';', Qt::SkipEmptyParts)) {
    expected << QFileInfo(name).fileName();
    QCOMPARE(ReadAll(home + name), QByteArray("taken"));
  }
  expected.sort();
  QCOMPARE(QDir(QFileInfo(flv).path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

void Mp4BesideVideoTest::videoWithoutMp4IsStillSaved_data() {
  QTest::addColumn<QString>("video");  // the stand-in downloader's file
  QTest::newRow("VP6 video") << Flv("vp6");
  QTest::newRow("no FLV at all") << QString();
}

void Mp4BesideVideoTest::videoWithoutMp4IsStillSaved() {
  QFETCH(QString, video);
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  // An older video's MP4 does not stay beside a video that is not its own.
  QVERIFY(QDir().mkpath(RunFolder() + "/download"));
  QFile old(Mp4Path());
  QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an older video's MP4") > 0);
  old.close();

  // Past 5000 bytes: saved as the download's outcome all the same.
  download.Leave(video.isEmpty() ? "v.flv=9000" : "v.flv=@" + video);
  download.Start(window.get(), "http://x/a.f4m");
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);
  QCOMPARE(world.boxes[0].text, util::Ansi("下载成功!"));
  QCOMPARE(world.boxes[0].title, std::string("ok"));

  const std::string line = ToAnsi(QStringLiteral("下载完成！视频：") + VideoPath());
  const std::string done = StatusOnceMp4IsDone(window.get());
  QCOMPARE(done.substr(0, Mp4FailedPrefix(line).size()), Mp4FailedPrefix(line));
  QVERIFY2(done.size() > Mp4FailedPrefix(line).size(), "the reason is given");
  QCOMPARE(ReadAll(VideoPath()), video.isEmpty() ? QByteArray(9000, 'F') : ReadAll(video));
  QCOMPARE(QDir(RunFolder() + "/download").entryList(QDir::Files | QDir::Hidden),
           QStringList{"video.flv"});
}

void Mp4BesideVideoTest::stopOrCloseWhileTheMp4IsMade_data() {
  QTest::addColumn<bool>("stop");  // 终止, else the window is closed
  QTest::newRow("终止") << true;
  QTest::newRow("closing the window") << false;
}

// Right after the box, while the MP4 is most likely still made: it is given
// up, or, when it was done first, kept whole. Never half a file.
void Mp4BesideVideoTest::stopOrCloseWhileTheMp4IsMade() {
  QFETCH(bool, stop);
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  download.Leave("v.flv=@" + Flv("long"));
  download.Start(window.get(), "http://x/a.f4m");
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);

  const std::string line = world.boxes[0].status.substr(
      0, world.boxes[0].status.find(ToAnsi(VideoPath())) + ToAnsi(VideoPath()).size());
  if (stop) {
    QTest::mouseClick(window->findChild<QPushButton*>("StopButton"), Qt::LeftButton);
    QCOMPARE(world.boxes.size(), size_t(2));
    QCOMPARE(world.boxes[1].text, util::Ansi("下载未开始或已完成！"));
    QCOMPARE(window->PollPeriod(), 0);
  } else {
    window->close();
  }
  // The worker is done with the window's end or the stop: what is there
  // stays as it is.
  const bool made = QFile::exists(Mp4Path());
  if (stop) {
    QCOMPARE(GetStatusText(),
             line + (made ? util::Ansi(" 及 video.mp4") : util::Ansi("  已停止生成 MP4")));
  }
  if (made) QCOMPARE(ReadAll(Mp4Path()).mid(4, 4), QByteArray("ftyp"));
  QCOMPARE(ReadAll(VideoPath()), ReadAll(Flv("long")));
  QStringList expected = {"video.flv"};
  if (made) expected << "video.mp4";
  QCOMPARE(QDir(RunFolder() + "/download").entryList(QDir::Files | QDir::Hidden, QDir::Name),
           expected);
}

QTEST_MAIN(Mp4BesideVideoTest)
#include "mp4_beside_video_test.moc"
