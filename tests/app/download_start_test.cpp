// Start on the real window: what reaches the runner and the interpreter
// through the real runner and PHP, and what Start refuses or reports.
#include "download_job_support.h"

// Drives Start on the real main window and checks what the started downloader recorded: its
// working folder, its argument list and the exact bytes of hds.bat. Each test builds its own
// AppTestWorld and Download; Download::Record waits for record.json and remembers the pid, so that
// the downloader is killed when the test ends. initTestCase requires the program's folder laid out
// as shipped. init empties download/ and skips the test while an outside php.exe runs. Rejected
// and failed starts are checked through the one recorded box, the status text and the poll period,
// with no waiting, because Start reports them before the click returns.
class DownloadStartTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(InitDownloadJobTree()); }
  void init() {
    if (!ReadyForDownload()) QSKIP("another php.exe runs here");
  }

  void addressReachesTheInterpreter_data();
  void addressReachesTheInterpreter();
  void runnerPathWithABlankRunsTheRunner_data();
  void runnerPathWithABlankRunsTheRunner();
  void rejectedAddressLeavesTheDownloadAlone_data();
  void rejectedAddressLeavesTheDownloadAlone();
  void secondStartEndsTheFirstDownload();
  void lockedBatchFileIsReported();
};

// Each row pairs the text that is typed with the argument the interpreter must receive. The two
// differ only where Start trims the ends.
void DownloadStartTest::addressReachesTheInterpreter_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("address");  // as the interpreter receives it
  QTest::newRow("plain") << "http://x/a.f4m"
                         << "http://x/a.f4m";
  QTest::newRow("capitals") << "HTTP://X/A.F4M"
                            << "HTTP://X/A.F4M";
  QTest::newRow("f4m only in the query") << "http://x/v?fmt=f4m"
                                         << "http://x/v?fmt=f4m";
  // Both the ideographic space and the ASCII space are trimmed from each end.
  QTest::newRow("spaces trimmed") << QStringLiteral("　 http://x/a.f4m 　") << "http://x/a.f4m";
  // A tab is not trimmed and passes the address check, so it arrives exactly as typed.
  QTest::newRow("leading tab kept") << "\thttp://x/a.f4m"
                                    << "\thttp://x/a.f4m";
  // The batch line doubles the '%', and the interpreter halves it again when it reads hds.bat, so
  // the address arrives intact.
  QTest::newRow("percent-encoding intact") << "http://x/a%20b.f4m"
                                           << "http://x/a%20b.f4m";
  QTest::newRow("Chinese") << QStringLiteral("http://x/视频.f4m")
                           << QStringLiteral("http://x/视频.f4m");
}

void DownloadStartTest::addressReachesTheInterpreter() {
  QFETCH(QString, typed);
  QFETCH(QString, address);
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  download.Start(window.get(), typed);

  const QJsonObject record = download.Record();
  QVERIFY(!record.isEmpty());
  // The downloader runs in the job's work folder, which is where the relative php paths on the
  // batch line resolve.
  QCOMPARE(record["cwd"].toString(), WorkDir(world));
  const QStringList argv{"php/adobehds.php", "--manifest", address, "--delete"};
  QCOMPARE(record["argv"].toVariant().toStringList(), argv);
  // hds.bat holds the trimmed address in ANSI bytes, each '%' doubled.
  const std::string ansi = util::Ansi(address.toStdString());
  QByteArray expected(ansi.data(), ansi.size());
  expected.replace("%", "%%");
  // record["bat"] holds the bytes of hds.bat in base64. They are compared byte for byte with the
  // line built from the ANSI address; for example, a%20b must appear as a%%20b.
  QCOMPARE(QByteArray::fromBase64(record["bat"].toString().toLatin1()), BatchLine(expected));

  // It leaves no video: the download is reported failed, and the work
  // folder is emptied but for the php folder.
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);
  QCOMPARE(FirstLine(world.boxes[0].text), util::Ansi("下载失败!"));
  // WorkFiles lists files only, so the php folder does not appear, and php.exe inside it is
  // checked separately.
  QCOMPARE(WorkFiles(world), QStringList());
  QVERIFY(QFile::exists(WorkDir(world) + "/php/php.exe"));
}

void DownloadStartTest::runnerPathWithABlankRunsTheRunner_data() {
  QTest::addColumn<QString>("planted");  // at the first reading of the runner's path
  QTest::newRow("program") << "my";
  QTest::newRow("batch file") << "my.bat";
}

void DownloadStartTest::runnerPathWithABlankRunsTheRunner() {
  QFETCH(QString, planted);
  AppTestWorld world;
  // A private temporary folder "…/my tmp", and beside it a file that would run
  // if the runner's path were read up to its blank.
  QVERIFY(QDir(world.Path(".")).mkdir("my tmp"));
  QVERIFY(QFile::setPermissions(world.Path("my tmp"),
                                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  // TMPDIR is set before Open(), because the work folder under it is chosen when the window opens;
  // the check after Open() confirms that the path has the blank.
  qputenv("TMPDIR", world.Path("my tmp").toLocal8Bit());
  const QString mark = world.Path("planted-ran");
  QFile file(world.Path(planted));
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The .bat row writes a batch command and the other row writes a shell script; whichever one
  // runs creates mark.
  file.write(planted.endsWith(".bat") ? "touch \"" + mark.toUtf8() + "\""
                                      : "#!/bin/sh\ntouch '" + mark.toUtf8() + "'\n");
  file.close();
  QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));

  auto window = world.Open();
  QVERIFY(window);
  QVERIFY(WorkDir(world).contains("/my tmp/"));
  Download download(world);
  download.Start(window.get(), "http://x/a.f4m");
  // The downloader still starts in the work folder, so the runner was found by its whole path,
  // blank included.
  QCOMPARE(download.Record()["cwd"].toString(), WorkDir(world));
  // Waiting for the failure box lets the download finish before the test checks that mark was
  // never made.
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);
  QVERIFY(!QFile::exists(mark));
}

void DownloadStartTest::rejectedAddressLeavesTheDownloadAlone_data() {
  QTest::addColumn<QString>("typed");
  QTest::newRow("empty") << "";
  QTest::newRow("no f4m") << "http://x/a.m3u8";
  QTest::newRow("no http") << "ftp://x/a.f4m";
  QTest::newRow("quote") << "http://x/a.f4m\" --outdir /";
  QTest::newRow("line feed") << "http://x/a.f4m\nx";
  QTest::newRow("carriage return") << "http://x/a.f4m\rx";
}

void DownloadStartTest::rejectedAddressLeavesTheDownloadAlone() {
  QFETCH(QString, typed);
  AppTestWorld world;
  // A php.exe that runs before the window opens must still be alive after the rejection, which
  // IsAlive checks below.
  const qint64 php = world.StartPhp();
  QVERIFY(php);
  auto window = world.Open();
  QVERIFY(window);
  // Setting the period before Start lets the test see that a rejection leaves it as it was.
  SetPollPeriod(100);
  Download download(world);
  download.Start(window.get(), typed);

  // The box is already recorded when the click returns, so the test compares without waiting.
  QCOMPARE(world.boxes.size(), size_t(1));
  QCOMPARE(world.boxes[0].text, util::Ansi("输入有误!"));
  QCOMPARE(world.boxes[0].flags, 16);
  QCOMPARE(world.boxes[0].title, std::string("no"));
  QVERIFY(IsAlive(php));
  QCOMPARE(window->PollPeriod(), 100);
}

void DownloadStartTest::secondStartEndsTheFirstDownload() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  // The first downloader leaves first.flv and sleeps 600 seconds, so it is still running when the
  // second Start comes.
  download.Leave("first.flv=100", "", 600);
  download.Start(window.get(), "http://x/first.f4m");
  const qint64 first = download.Record()["pid"].toInteger();
  QVERIFY(first);
  QCOMPARE(window->PollPeriod(), 100);

  download.Leave("", "", 600);
  download.Start(window.get(), "http://x/second.f4m");
  const QJsonObject second = download.Record();
  QCOMPARE(second["argv"].toArray()[2].toString(), QString("http://x/second.f4m"));
  // This is polled because the first process may end only after the second has recorded its start.
  QTRY_VERIFY_WITH_TIMEOUT(!IsAlive(first), kWaitMs);
  QVERIFY(!QFile::exists(WorkDir(world) + "/first.flv"));  // emptied before the second
  QVERIFY(world.boxes.empty());                            // ended without a message
  QCOMPARE(window->PollPeriod(), 100);
  // Polling is stopped before the world ends; the Download destructor kills both recorded
  // downloaders.
  SetPollPeriod(0);
}

void DownloadStartTest::lockedBatchFileIsReported() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  // While the php folder is copied (the work folder already emptied), another
  // holder opens hds.bat without sharing and keeps it.
  std::unique_ptr<platform::ExclusiveFile> holder;
  // A zero-delay timer fires only when an event loop runs, and Start runs one part-way through. So
  // holder is set before the click returns, which QVERIFY(holder) checks.
  QTimer::singleShot(0, [&] {
    holder =
        platform::ExclusiveFile::OpenForWriting(world.job_paths().TempDir() + "hds_tmp\\hds.bat");
    if (holder) (void)holder->Write("held");
  });
  download.Start(window.get(), "http://x/a.f4m");
  QVERIFY(holder);

  QCOMPARE(world.boxes.size(), size_t(1));
  QCOMPARE(world.boxes[0].text, util::Ansi("创建文件失败，请以管理员身份运行！"));
  QCOMPARE(world.boxes[0].flags, 48);
  QCOMPARE(world.boxes[0].title, std::string("no"));
  // The status is back to its ready text and the period is 0, so the failed start leaves nothing
  // being watched.
  QCOMPARE(GetStatusText(), util::Ansi("就绪！"));
  QCOMPARE(window->PollPeriod(), 0);
  (void)holder->Close();
  QFile bat(WorkDir(world) + "/hds.bat");
  QVERIFY(bat.open(QIODevice::ReadOnly));
  QCOMPARE(bat.readAll(), QByteArray("held"));
}

QTEST_MAIN(DownloadStartTest)
#include "download_start_test.moc"
