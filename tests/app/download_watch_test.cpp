// The poll tick and Stop on the real window: the outcome of a download
// (the video found, measured and shown, or the failure and its log), a live
// recording stopped, and the keys over the outcome's box.
#include "download_job_support.h"

class DownloadWatchTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(InitDownloadJobTree()); }
  void init() {
    if (!ReadyForDownload()) QSKIP("another php.exe runs here");
  }

  void tickOutcomes_data();
  void tickOutcomes();
  void onlyTheFirstListedVideoCounts();
  void videoNamedLikeAPatternIsSizedByItsOwnEntry();
  void unreadableProcessListKeepsPolling();
  void failureLogIsKept_data();
  void failureLogIsKept();
  void recordingThatMissesTheStopIsCutAndSaved();
  void stop();
  void heldEscClosesOnlyTheBox();
  void showInExplorerFoldsDoubledBackslashes();
  void videoNothingCanShowIsNamed();
};

void DownloadWatchTest::tickOutcomes_data() {
  QTest::addColumn<QString>("files");
  QTest::addColumn<QString>("dirs");
  QTest::addColumn<bool>("old_video");
  QTest::addColumn<int>("collected");  // bytes of video.flv, or -1 for failure
  QTest::newRow("exactly 5000 bytes") << "v.flv=5000"
                                      << "" << false << 5000;
  QTest::newRow("4999 bytes") << "v.flv=4999"
                              << "" << false << -1;
  QTest::newRow("no video") << "log.txt=9000"
                            << "" << false << -1;
  QTest::newRow("a folder named x.flv is skipped") << "v.flv=6000"
                                                   << "x.flv" << false << 6000;
  QTest::newRow("an old video is replaced") << "v.flv=7000"
                                            << "" << true << 7000;
}

void DownloadWatchTest::tickOutcomes() {
  QFETCH(QString, files);
  QFETCH(QString, dirs);
  QFETCH(bool, old_video);
  QFETCH(int, collected);
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  if (old_video) {
    QVERIFY(QDir().mkpath(RunFolder() + "/download"));
    QFile old(VideoPath());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(90000, 'o'));
  }
  Download download(world);
  download.Leave(files, dirs);
  download.Start(window.get(), "http://x/a.f4m");
  QVERIFY(!download.Record().isEmpty());  // the outcome is the downloader's, not a lost start
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);

  const AppTestWorld::Box& box = world.boxes[0];
  QCOMPARE(box.flags, 64);
  if (collected < 0) {
    // The reason stays on the status line once the box is gone.
    QCOMPARE(box.status,
             util::Ansi("下载失败！若后台进程未停止请点击终止  ") + SecondLine(box.text));
    QVERIFY(!SecondLine(box.text).empty());
    QCOMPARE(FirstLine(box.text), util::Ansi("下载失败!"));
    QCOMPARE(box.title, std::string("no"));
    QVERIFY(download.ExplorerArguments().isEmpty());
  } else {
    // The status bar names the video in full; its MP4 is made meanwhile.
    const std::string line = ToAnsi(QStringLiteral("下载完成！视频：") + VideoPath());
    QCOMPARE(box.status.substr(0, line.size()), line);
    // A file of "F"s is no FLV: no MP4, and the saved video stays the outcome.
    const std::string done = StatusOnceMp4IsDone(window.get());
    QCOMPARE(done.substr(0, Mp4FailedPrefix(line).size()), Mp4FailedPrefix(line));
    QVERIFY(done.size() > Mp4FailedPrefix(line).size());
    QVERIFY(!QFile::exists(Mp4Path()));
    QCOMPARE(box.text, util::Ansi("下载成功!"));
    QCOMPARE(box.title, std::string("ok"));
    QCOMPARE(QFileInfo(VideoPath()).size(), qint64(collected));
    QTRY_COMPARE_WITH_TIMEOUT(download.ExplorerArguments(),
                              "/n,/select," + NativePath(GetRunDirectory()).replace('/', '\\') +
                                  "\\download\\video.flv\n",
                              kWaitMs);
  }
  QCOMPARE(window->PollPeriod(), 0);
  QCOMPARE(WorkFiles(world), QStringList());
  QVERIFY(QDir(WorkDir(world)).exists(dirs.isEmpty() ? "php" : dirs));
}

void DownloadWatchTest::onlyTheFirstListedVideoCounts() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  download.Leave("big.flv=9000;small.flv=4000;other.flv=8000");
  download.Start(window.get(), "http://x/a.f4m");
  QVERIFY(!download.Record().isEmpty());
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);

  QFile listing(world.Path("record.json.listing"));
  QVERIFY(listing.open(QIODevice::ReadOnly));
  const QString first = QString::fromUtf8(listing.readAll()).section('\n', 0, 0);
  const qint64 sizes[] = {9000, 4000, 8000};
  const QStringList names{"big.flv", "small.flv", "other.flv"};
  QVERIFY(names.contains(first));
  const qint64 first_size = sizes[names.indexOf(first)];
  if (first_size < 5000) {
    QCOMPARE(FirstLine(world.boxes[0].text), util::Ansi("下载失败!"));
    QVERIFY(!QFile::exists(VideoPath()));
  } else {
    QCOMPARE(world.boxes[0].text, util::Ansi("下载成功!"));
    QCOMPARE(QFileInfo(VideoPath()).size(), first_size);
  }
}

void DownloadWatchTest::videoNamedLikeAPatternIsSizedByItsOwnEntry() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  // "A?.flv" is a legal name, and as a pattern it also matches the folders
  // beside it. Whichever of them the folder lists first, the video's size is
  // its own.
  QStringList folders;
  for (char c = 'a'; c <= 'z'; ++c) folders << QString("a%1.flv").arg(c);
  Download download(world);
  download.Leave("A?.flv=9000", folders.join(';'));
  download.Start(window.get(), "http://x/a.f4m");
  QVERIFY(!download.Record().isEmpty());
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);

  QCOMPARE(world.boxes[0].text, util::Ansi("下载成功!"));
  QCOMPARE(ReadAll(VideoPath()), QByteArray(9000, 'F'));
}

void DownloadWatchTest::unreadableProcessListKeepsPolling() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  download.Leave("part.flv=9000", "", 600);
  download.Start(window.get(), "http://x/a.f4m");
  const qint64 php = download.Record()["pid"].toInteger();
  QVERIFY(php);
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(WorkDir(world) + "/part.flv"), kWaitMs);

  // With no file descriptor left, the process list cannot be read: the
  // interpreter may still run, so every tick waits.
  TickCounter ticks(window.get());
  bool filled = false;
  {
    testing_support::DescriptorFiller filler(0);
    filled = filler.Filled();
    if (filled) (void)QTest::qWaitFor([&] { return ticks.count() >= 5; }, kWaitMs);
  }
  QVERIFY(filled);
  QVERIFY(ticks.count() >= 5);
  QVERIFY(world.boxes.empty());
  QCOMPARE(window->PollPeriod(), 100);
  QVERIFY(IsAlive(php));

  // Once it has really ended, the next tick collects the video.
  ::kill(static_cast<pid_t>(php), SIGKILL);
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);
  QCOMPARE(world.boxes[0].text, util::Ansi("下载成功!"));
  QCOMPARE(QFileInfo(VideoPath()).size(), qint64(9000));
}

void DownloadWatchTest::failureLogIsKept_data() {
  QTest::addColumn<bool>("download_writable");
  QTest::newRow("beside the videos") << true;
  QTest::newRow("in the work folder when download/ takes none") << false;
}

void DownloadWatchTest::failureLogIsKept() {
  QFETCH(bool, download_writable);
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  const QString beside_videos = RunFolder() + "/download/failed-download.log";
  // A folder in its place: the log cannot be copied there.
  if (!download_writable) QVERIFY(QDir().mkpath(beside_videos));
  Download download(world);
  download.Leave("hds_log.txt=300");
  download.Start(window.get(), "http://x/a.f4m");
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);

  const QString kept =
      download_writable ? beside_videos : WorkDir(world) + "/log/failed-download.log";
  QCOMPARE(FromAnsi(world.boxes[0].text).section('\n', 2), QStringLiteral("日志：") + kept);
  QCOMPARE(QFileInfo(kept).size(), qint64(300));  // and stays once the work folder is emptied
  QCOMPARE(WorkFiles(world), QStringList());
}

void DownloadWatchTest::recordingThatMissesTheStopIsCutAndSaved() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  qputenv("QUENLO_TEST_LIVE", "deaf");
  download.Start(window.get(), "http://x/a.f4m");
  const qint64 php = download.Record()["pid"].toInteger();
  QVERIFY(php);
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(WorkDir(world) + "/hds_status.txt"), kWaitMs);
  QPushButton* stop = window->findChild<QPushButton*>("StopButton");
  QTest::mouseClick(stop, Qt::LeftButton);
  qunsetenv("QUENLO_TEST_LIVE");

  // It did not finish when asked, so it was ended, and what it had recorded
  // up to its last whole tag is saved as a stopped recording's video.
  QVERIFY(!IsAlive(php));
  QCOMPARE(world.boxes.size(), size_t(1));
  QCOMPARE(world.boxes[0].text, util::Ansi("下载已终止！"));
  // Its MP4 is made as a download's is; the stand-in's tags hold no codec
  // an MP4 takes, so the line says why there is none.
  const std::string line = Bytes(util::Ansi("下载已终止！录像已保存：")).toStdString() +
                           util::Ansi(VideoPath().toStdString());
  QCOMPARE(GetStatusText().substr(0, line.size()), line);
  const std::string done = StatusOnceMp4IsDone(window.get());
  QCOMPARE(done.substr(0, Mp4FailedPrefix(line).size()), Mp4FailedPrefix(line));
  QVERIFY(!QFile::exists(Mp4Path()));
  QCOMPARE(ReadAll(VideoPath()), WholeStandInRecording());
  QCOMPARE(WorkFiles(world), QStringList());

  // Nothing is left to stop.
  QTest::mouseClick(stop, Qt::LeftButton);
  QCOMPARE(world.boxes.size(), size_t(2));
  QCOMPARE(world.boxes[1].text, util::Ansi("下载未开始或已完成！"));
}

void DownloadWatchTest::stop() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  QPushButton* stop = window->findChild<QPushButton*>("StopButton");

  // Idle: nothing to end.
  QTest::mouseClick(stop, Qt::LeftButton);
  QCOMPARE(world.boxes.size(), size_t(1));
  QCOMPARE(world.boxes[0].text, util::Ansi("下载未开始或已完成！"));
  QCOMPARE(world.boxes[0].flags, 64);
  QCOMPARE(world.boxes[0].title, std::string("ok"));
  QCOMPARE(world.boxes[0].status, util::Ansi("就绪！"));  // set only after the box
  QCOMPARE(GetStatusText(), util::Ansi("下载已终止！"));

  // A running download: it is ended, and what it wrote stays.
  Download download(world);
  download.Leave("part.flv=3000", "", 600);
  download.Start(window.get(), "http://x/a.f4m");
  const qint64 php = download.Record()["pid"].toInteger();
  QVERIFY(php);
  QTest::mouseClick(stop, Qt::LeftButton);
  QCOMPARE(world.boxes.size(), size_t(2));
  QCOMPARE(world.boxes[1].text, util::Ansi("下载已终止！"));
  QCOMPARE(world.boxes[1].title, std::string("ok"));
  QCOMPARE(GetStatusText(), util::Ansi("下载已终止！"));
  QTRY_VERIFY_WITH_TIMEOUT(!IsAlive(php), kWaitMs);
  QCOMPARE(window->PollPeriod(), 0);
  QVERIFY(WorkFiles(world).contains("part.flv"));
  QVERIFY(WorkFiles(world).contains("hds.bat"));
}

void DownloadWatchTest::heldEscClosesOnlyTheBox() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  download.Leave("", "", 600);
  download.Start(window.get(), "http://x/a.f4m");
  const qint64 php = download.Record()["pid"].toInteger();
  QVERIFY(php);

  // Esc pressed over a box closes the box...
  world.inside_box = [] {
    if (QWidget* box = QApplication::activeModalWidget()) QTest::keyPress(box, Qt::Key_Escape);
  };
  QTest::mouseClick(window->findChild<QPushButton*>("StartAdvancedButton"), Qt::LeftButton);
  QCOMPARE(world.boxes.size(), size_t(1));
  QVERIFY(!QApplication::activeModalWidget());
  // ...and, held, the key's auto-repeat goes on over the main window.
  QWidget* focus = window->focusWidget() ? window->focusWidget() : window.get();
  for (int i = 0; i < 10; ++i) {
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(focus, &repeat);
  }
  QTest::keyRelease(focus, Qt::Key_Escape);
  // A few ticks later, the window still stands.
  QSignalSpy ticks(window->PollTimer(), &QTimer::timeout);
  QTRY_VERIFY(ticks.count() >= 3);

  QVERIFY(window->isVisible());
  QVERIFY(IsAlive(php));
  QCOMPARE(window->PollPeriod(), 100);
  QVERIFY(world.boxes.size() == 1);
}

void DownloadWatchTest::showInExplorerFoldsDoubledBackslashes() {
  AppTestWorld world;
  Download download(world);
  ShowInExplorer("\\srv\\\\media\\\\\\v.flv");
  QTRY_COMPARE_WITH_TIMEOUT(download.ExplorerArguments(),
                            QString("/n,/select,\\srv\\media\\\\v.flv\n"), kWaitMs);
  // 乗 ends in the byte of a backslash (81 5C): the separator after it stays.
  ShowInExplorer(util::Ansi("\\srv\\乗\\download\\video.flv"));
  QTRY_COMPARE_WITH_TIMEOUT(download.ExplorerArguments(),
                            QString("/n,/select,\\srv\\乗\\download\\video.flv\n"), kWaitMs);
}

void DownloadWatchTest::videoNothingCanShowIsNamed() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  qputenv("QUENLO_TEST_EXPLORER_EXIT", "1");  // neither the file manager nor the opener
  download.Leave("v.flv=6000", "");
  download.Start(window.get(), "http://x/a.f4m");
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);
  // What the success said stays, with its MP4's note next to it; the line
  // follows them.
  const std::string success = ToAnsi(QStringLiteral("下载完成！视频：") + VideoPath());
  const std::string not_shown =
      ToAnsi(QStringLiteral("  没有文件管理器能打开视频，它在：") + VideoPath());
  QTRY_VERIFY_WITH_TIMEOUT(Bytes(GetStatusText()).endsWith(Bytes(not_shown)) &&
                               GetStatusText().rfind(Mp4FailedPrefix(success), 0) == 0,
                           kWaitMs);
  qunsetenv("QUENLO_TEST_EXPLORER_EXIT");
  QCOMPARE(world.boxes.size(), size_t(1));
}

QTEST_MAIN(DownloadWatchTest)
#include "download_watch_test.moc"
