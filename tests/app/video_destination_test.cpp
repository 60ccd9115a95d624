// Where a collected video goes: download/ beside the program, else the
// user's download folder, else kept in the state folder; and that a save
// that fails part-way leaves the old video whole.
#include "download_job_support.h"

// initTestCase builds the download job tree once for all tests; init runs before each test and
// skips it when ReadyForDownload fails.
class VideoDestinationTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(InitDownloadJobTree()); }
  void init() {
    if (!ReadyForDownload()) QSKIP("another php.exe runs here");
  }

  void unwritableDestinationSavesInTheUserDownloads_data();
  void unwritableDestinationSavesInTheUserDownloads();
  void unsavedVideoIsKeptFromTheNextStart_data();
  void unsavedVideoIsKeptFromTheNextStart();
  void fullDiskLeavesTheOldVideoWhole_data();
  void fullDiskLeavesTheOldVideoWhole();
};

// Each row blocks the first destination in its own way. In the last row video.flv already exists
// in the user's folder with other content, so the download must take the next free name, video
// (2).flv.
void VideoDestinationTest::unwritableDestinationSavesInTheUserDownloads_data() {
  QTest::addColumn<QString>("blocked");  // what stands in the way
  QTest::addColumn<QString>("saved");    // where the video lands, in the world's home
  QTest::newRow("an old video of the same size that cannot be replaced")
      << "old video"
      << "Downloads/Quenlo/video.flv";
  QTest::newRow("a read-only program folder") << "program folder"
                                              << "Downloads/Quenlo/video.flv";
  QTest::newRow("download is a file, and video.flv is taken") << "download file"
                                                              << "Downloads/Quenlo/video (2).flv";
}

void VideoDestinationTest::unwritableDestinationSavesInTheUserDownloads() {
  QFETCH(QString, blocked);
  QFETCH(QString, saved);
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  // The same size as the 9000-byte download, so only the content tells them apart.
  const QByteArray old_video(9000, 'o');
  std::unique_ptr<Unwritable> unwritable;
  if (blocked == "old video") {
    QVERIFY(QDir().mkpath(RunFolder() + "/download"));
    QFile old(VideoPath());
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write(old_video) == old_video.size());
    old.close();
    // The old video is made unwritable only after it has been written; the Unwritable object is
    // released once the box appears, before the files are read back.
    unwritable = std::make_unique<Unwritable>(VideoPath());
  } else if (blocked == "program folder") {
    unwritable = std::make_unique<Unwritable>(RunFolder());
  } else {
    // A plain file named download stands where the program's download folder would go.
    QFile file(RunFolder() + "/download");
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(QDir().mkpath(world.Path("home/Downloads/Quenlo")));
    QFile taken(world.Path("home/Downloads/Quenlo/video.flv"));
    QVERIFY(taken.open(QIODevice::WriteOnly) && taken.write("taken") == 5);
  }
  if (unwritable && !unwritable->ok()) QSKIP("this file system cannot make it unwritable");

  // The 9000 given for v.flv matches the 9000 bytes of 'F' read back from the target.
  download.Leave("v.flv=9000");
  download.Start(window.get(), "http://x/a.f4m");
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);
  unwritable.reset();
  if (blocked == "download file") QFile::remove(RunFolder() + "/download");

  const QString target = world.Path("home/" + saved);
  QCOMPARE(world.boxes[0].text, util::Ansi("下载成功!"));
  QCOMPARE(world.boxes[0].title, std::string("ok"));
  // Only the start of the status is compared, since it may go on after the path.
  const std::string line =
      util::Ansi("下载完成！视频已保存到：") + util::Ansi(target.toStdString());
  QCOMPARE(world.boxes[0].status.substr(0, line.size()), line);
  QCOMPARE(ReadAll(target), QByteArray(9000, 'F'));
  // The blocked old video and the earlier video.flv both keep their contents.
  if (blocked == "old video") QCOMPARE(ReadAll(VideoPath()), old_video);
  if (blocked == "download file")
    QCOMPARE(ReadAll(world.Path("home/Downloads/Quenlo/video.flv")), QByteArray("taken"));
  // Explorer is asked to select the saved file: "/n,/select," then the target in Windows form and
  // a newline, waited for because the call comes after the box.
  QTRY_COMPARE_WITH_TIMEOUT(download.ExplorerArguments(),
                            "/n,/select," + WindowsForm(target) + "\n", kWaitMs);
  // No file is left in the work folder once the video is saved.
  QCOMPARE(WorkFiles(world), QStringList());
}

// Rows cross a finished download with a stopped live recording, and a usable state folder with a
// blocked one.
void VideoDestinationTest::unsavedVideoIsKeptFromTheNextStart_data() {
  QTest::addColumn<bool>("stopped");       // a live recording that 终止 ended
  QTest::addColumn<bool>("state_folder");  // the user's state folder takes it
  QTest::newRow("a download that ended") << false << true;
  QTest::newRow("a live recording stopped") << true << true;
  QTest::newRow("a download, and no state folder") << false << false;
  QTest::newRow("a live recording, and no state folder") << true << false;
}

void VideoDestinationTest::unsavedVideoIsKeptFromTheNextStart() {
  QFETCH(bool, stopped);
  QFETCH(bool, state_folder);
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  // Neither place can take the video: a folder stands where video.flv should
  // go, and a file where the user's download folder should be.
  QVERIFY(QDir().mkpath(VideoPath()));
  QFile blocker(world.Path("home/Downloads"));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  if (!state_folder) {
    // A file named state blocks the state folder, so the video can only stay in the work folder as
    // v.flv.
    QFile state(world.Path("state"));  // a file where the state folder should be
    QVERIFY(state.open(QIODevice::WriteOnly));
  }
  download.Leave("v.flv=8000;notes.txt=10");
  // Set only for the stopped rows, and unset after the checks so that the next download in this
  // test runs without it.
  if (stopped) qputenv("QUENLO_TEST_LIVE", "1");
  download.Start(window.get(), "http://x/a.f4m");
  // With a state folder the video is moved there as video.flv; without one it stays as v.flv in
  // the work folder.
  const QString kept =
      state_folder ? world.Path("state/quenlo/kept/video.flv") : WorkDir(world) + "/v.flv";
  const QByteArray where =
      state_folder ? Bytes(util::Ansi("已移到：")) + Bytes(util::Ansi(kept.toStdString()))
                   : Bytes(util::Ansi("仍在：")) + Bytes(util::Ansi(kept.toStdString())) +
                         Bytes(util::Ansi("（下次开始时将被删除）"));
  if (stopped) {
    // The record must hold a pid, and the status file must exist before Stop is pressed, so that
    // the stop reaches a running job.
    QVERIFY(download.Record()["pid"].toInteger());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(WorkDir(world) + "/hds_status.txt"), kWaitMs);
    QTest::mouseClick(window->findChild<QPushButton*>("StopButton"), Qt::LeftButton);
    // The stop shows its box at once, so no waiting is needed here.
    QCOMPARE(world.boxes.size(), size_t(1));
    QCOMPARE(world.boxes[0].text, util::Ansi("下载已终止！"));
    QCOMPARE(Bytes(GetStatusText()), Bytes(util::Ansi("下载已终止！录像未能保存，")) + where);
  } else {
    QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);
    QCOMPARE(Bytes(world.boxes[0].status), Bytes(util::Ansi("下载失败！视频未能保存，")) + where);
    QCOMPARE(world.boxes[0].text,  // the stand-in keeps no log
             util::Ansi("下载失败!\n无法把视频保存到 download 文件夹或用户的下载文件夹"));
    QCOMPARE(world.boxes[0].title, std::string("no"));
  }
  qunsetenv("QUENLO_TEST_LIVE");
  // A moved video leaves the work folder empty; one that could not move is the one file left in
  // it.
  QCOMPARE(WorkFiles(world), state_folder ? QStringList() : QStringList{"v.flv"});
  QCOMPARE(ReadAll(kept), QByteArray(8000, 'F'));
  if (state_folder)  // nothing else: no part of a copy
    QCOMPARE(QDir(world.Path("state/quenlo/kept")).entryList(QDir::Files),
             QStringList{"video.flv"});
  // Nothing was saved, so no explorer call was made.
  QVERIFY(download.ExplorerArguments().isEmpty());

  // The next download empties the work folder's files, not the kept video.
  download.Leave("");
  download.Start(window.get(), "http://x/a.f4m");
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(2), kWaitMs);
  // Only a video moved to the state folder outlives the next download.
  QCOMPARE(QFile::exists(kept), state_folder);
}

void VideoDestinationTest::fullDiskLeavesTheOldVideoWhole_data() {
  QTest::addColumn<bool>("downloads_full");  // the user's download folder is full too
  QTest::newRow("download/ full") << false;
  QTest::newRow("download/ and the user's download folder full") << true;
}

void VideoDestinationTest::fullDiskLeavesTheOldVideoWhole() {
  QFETCH(bool, downloads_full);
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  const QString downloads = world.Path("home/Downloads/Quenlo");
  // A full file system is mounted over the program's download folder; the test is skipped when it
  // cannot be mounted.
  FullFileSystem program_downloads(RunFolder() + "/download");
  if (!program_downloads.mounted())
    QSKIP("mounting a small file system needs root and a mount that allows it");
  std::unique_ptr<FullFileSystem> user_downloads;
  // In the second row the user's download folder gets a full file system of its own.
  if (downloads_full) user_downloads = std::make_unique<FullFileSystem>(downloads);
  if (user_downloads && !user_downloads->mounted())
    QSKIP("a second small file system cannot be mounted");
  const QByteArray old_video(9000, 'o');
  QFile old(VideoPath());
  QVERIFY(old.open(QIODevice::WriteOnly) && old.write(old_video) == old_video.size());
  old.close();

  download.Leave("v.flv=200000");  // more than the 64 KiB that there is room for
  download.Start(window.get(), "http://x/a.f4m");
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);

  // The old video survives byte for byte, and no part of the new one, even a hidden temporary
  // file, is left beside it.
  QCOMPARE(ReadAll(VideoPath()), old_video);
  QCOMPARE(QDir(RunFolder() + "/download").entryList(QDir::Files | QDir::Hidden),
           QStringList{"video.flv"});
  // With both folders full the video goes to the state folder; otherwise it goes to the user's
  // download folder.
  const QString saved =
      downloads_full ? world.Path("state/quenlo/kept/video.flv") : downloads + "/video.flv";
  QCOMPARE(ReadAll(saved), QByteArray(200000, 'F'));
  if (downloads_full) {
    // The full user folder is left empty, hidden files included, and the status reports the failed
    // save and the state folder path.
    QCOMPARE(QDir(downloads).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(Bytes(world.boxes[0].status), Bytes(util::Ansi("下载失败！视频未能保存，已移到：")) +
                                               Bytes(util::Ansi(saved.toStdString())));
  } else {
    QCOMPARE(world.boxes[0].text, util::Ansi("下载成功!"));
  }
  // The work folder is emptied in both rows.
  QCOMPARE(WorkFiles(world), QStringList());
}

QTEST_MAIN(VideoDestinationTest)
#include "video_destination_test.moc"
