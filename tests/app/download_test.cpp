// The download job on the real window, from 开始(普通) to the collected video,
// through the real runner and the real PHP interpreter. The php folder beside
// this test holds a stand-in downloader (tests/fixtures/record_download.php)
// that records how it was started and leaves the files it is told to.
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/download_watch.h"
#include "app/qt/qt_text.h"
#include "app/ui_operations.h"
#include "app_test_support.h"
#include "platform/file_system.h"
#include "tests/support/descriptor_filler.h"
#include "util/ansi.h"
#include "util/file_ops.h"
#include "util/process_by_name.h"
#include "util/program_location.h"

namespace {

constexpr int kWaitMs = 20000;

QString WorkDir(const AppTestWorld& world) { return NativePath(world.job_paths().WorkFolder()); }
QString RunFolder() { return NativePath(GetRunDirectory()); }
QString VideoPath() { return RunFolder() + "/download/video.flv"; }

QStringList WorkFiles(const AppTestWorld& world) {
  return QDir(WorkDir(world)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// One download of the stand-in downloader, told what to leave behind. The
// user's home is the world's "home" folder, so that a video saved in the
// user's download folder lands there.
class Download {
 public:
  explicit Download(AppTestWorld& world)
      : world_(world),
        old_home_(qgetenv("HOME")),
        old_config_(qgetenv("XDG_CONFIG_HOME")),
        old_state_(qgetenv("XDG_STATE_HOME")) {
    qputenv("QUENLO_TEST_RECORD", world.Path("record.json").toUtf8());
    qputenv("QUENLO_TEST_EXPLORER_RECORD", world.Path("explorer.txt").toUtf8());
    QDir().mkpath(world.Path("home/.config"));
    qputenv("HOME", world.Path("home").toUtf8());
    qputenv("XDG_CONFIG_HOME", world.Path("home/.config").toUtf8());
    qputenv("XDG_STATE_HOME", world.Path("state").toUtf8());
  }
  ~Download() {
    for (const char* name :
         {"QUENLO_TEST_RECORD", "QUENLO_TEST_EXPLORER_RECORD", "QUENLO_TEST_EXPLORER_EXIT",
          "QUENLO_TEST_FILES", "QUENLO_TEST_DIRS", "QUENLO_TEST_SLEEP", "QUENLO_TEST_LIVE"})
      qunsetenv(name);
    qputenv("HOME", old_home_);
    qputenv("XDG_CONFIG_HOME", old_config_);
    if (old_config_.isNull()) qunsetenv("XDG_CONFIG_HOME");
    qputenv("XDG_STATE_HOME", old_state_);
    if (old_state_.isNull()) qunsetenv("XDG_STATE_HOME");
    // The stand-in interpreters that this test started, and no other.
    for (qint64 pid : pids_) {
      ::kill(static_cast<pid_t>(pid), SIGKILL);
      if (!QTest::qWaitFor([pid] { return !IsAlive(pid); }, kWaitMs))
        qWarning("stand-in interpreter %lld still runs", pid);
    }
  }
  void Leave(const QString& files, const QString& dirs = {}, int sleep_s = 0) {
    qputenv("QUENLO_TEST_FILES", files.toUtf8());
    qputenv("QUENLO_TEST_DIRS", dirs.toUtf8());
    qputenv("QUENLO_TEST_SLEEP", QByteArray::number(sleep_s));
  }
  // Types the address and presses 开始(普通).
  void Start(MainWindow* window, const QString& address) {
    QFile::remove(world_.Path("record.json"));
    window->Edit(EditBox::kManifest)->setText(address);
    QTest::mouseClick(window->findChild<QPushButton*>("StartNormalButton"), Qt::LeftButton);
  }
  // The record of the interpreter's start, once it has started.
  QJsonObject Record() {
    QJsonObject record;
    (void)QTest::qWaitFor(
        [&] {
          QFile file(world_.Path("record.json"));
          if (!file.open(QIODevice::ReadOnly)) return false;
          record = QJsonDocument::fromJson(file.readAll()).object();
          return true;
        },
        kWaitMs);
    if (record.contains("pid")) pids_.append(record["pid"].toInteger());
    return record;
  }
  QString ExplorerArguments() const {
    QFile file(world_.Path("explorer.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

 private:
  AppTestWorld& world_;
  QByteArray old_home_;
  QByteArray old_config_;
  QByteArray old_state_;
  QList<qint64> pids_;
};

// A failure box says "下载失败!" on its first line, and why below it.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
std::string SecondLine(const std::string& text) {
  const size_t start = text.find('\n');
  return start == std::string::npos ? std::string() : FirstLine(text.substr(start + 1));
}

// Makes a file or folder unwritable for a scope: immutable when we are root
// (root writes through any mode), else read-only by mode. Skips the test where
// the file system has no immutable flag.
class Unwritable {
 public:
  explicit Unwritable(const QString& path) : path_(path) {
    if (geteuid() != 0) {
      old_permissions_ = QFile::permissions(path);
      ok_ =
          QFile::setPermissions(path, old_permissions_ & ~(QFile::WriteOwner | QFile::WriteUser |
                                                           QFile::WriteGroup | QFile::WriteOther));
      return;
    }
    ok_ = SetImmutable(true);
  }
  ~Unwritable() {
    if (!ok_) return;
    if (geteuid() != 0)
      QFile::setPermissions(path_, old_permissions_);
    else if (!SetImmutable(false))
      qWarning("%s is still immutable", qPrintable(path_));
  }
  bool ok() const { return ok_; }

 private:
  bool SetImmutable(bool on) {
    const int fd = ::open(path_.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }

  QString path_;
  QFile::Permissions old_permissions_;
  bool ok_ = false;
};

// A small, nearly full file system mounted on a folder for a scope, so that a
// save there runs out of room part-way. Only root may mount.
class FullFileSystem {
 public:
  explicit FullFileSystem(const QString& folder) : folder_(folder) {
    QDir().mkpath(folder);
    mounted_ = geteuid() == 0 &&
               ::mount("tmpfs", folder.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") == 0;
  }
  ~FullFileSystem() {
    if (mounted_ && ::umount2(folder_.toLocal8Bit().constData(), MNT_DETACH) != 0)
      qWarning("%s is still mounted", qPrintable(folder_));
  }
  bool mounted() const { return mounted_; }

 private:
  QString folder_;
  bool mounted_ = false;
};

// What the stand-in's a.flv.part holds up to its last whole tag.
QByteArray WholeStandInRecording() {
  QByteArray flv("FLV\x01\x05\0\0\0\x09\0\0\0\0", 13);
  int time = 0;
  for (char fill : {'a', 'b', 'c'}) {
    flv += QByteArray("\x09\0\x0b\xb8\0\0", 6) + char(time) + QByteArray(4, '\0');
    flv += QByteArray(3000, fill) + QByteArray("\0\0\x0b\xc3", 4);
    time += 40;
  }
  return flv;
}

QByteArray Bytes(const std::string& ansi) { return QByteArray(ansi.data(), ansi.size()); }

// A path as the status bar and the file manager's command name it.
QString WindowsForm(QString native) { return native.replace('/', '\\'); }

QByteArray BatchLine(const QByteArray& address_bytes) {
  return "\"php\\php\" \"php\\adobehds.php\" --manifest \"" + address_bytes + "\" --delete";
}

}  // namespace

class DownloadTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // This test's own folder is laid out like the shipped tree.
    InitProgramLocation();
    QVERIFY(QFile::exists(RunFolder() + "/php/tolvex.dll"));
  }
  void init() {
    QDir(RunFolder() + "/download").removeRecursively();
    if (IsProcessRunning("php.exe")) QSKIP("another php.exe runs here");
  }

  void addressReachesTheInterpreter_data();
  void addressReachesTheInterpreter();
  void runnerPathWithABlankRunsTheRunner_data();
  void runnerPathWithABlankRunsTheRunner();
  void rejectedAddressLeavesTheDownloadAlone_data();
  void rejectedAddressLeavesTheDownloadAlone();
  void secondStartEndsTheFirstDownload();
  void lockedBatchFileIsReported();
  void tickOutcomes_data();
  void tickOutcomes();
  void onlyTheFirstListedVideoCounts();
  void failureLogIsKept_data();
  void failureLogIsKept();
  void videoNamedLikeAPatternIsSizedByItsOwnEntry();
  void unreadableProcessListKeepsPolling();
  void unwritableDestinationSavesInTheUserDownloads_data();
  void unwritableDestinationSavesInTheUserDownloads();
  void unsavedVideoIsKeptFromTheNextStart_data();
  void unsavedVideoIsKeptFromTheNextStart();
  void fullDiskLeavesTheOldVideoWhole_data();
  void fullDiskLeavesTheOldVideoWhole();
  void recordingThatMissesTheStopIsCutAndSaved();
  void stop();
  void heldEscClosesOnlyTheBox();
  void showInExplorerFoldsDoubledBackslashes();
  void videoNothingCanShowIsNamed();
};

void DownloadTest::addressReachesTheInterpreter_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("address");  // as the interpreter receives it
  QTest::newRow("plain") << "http://x/a.f4m"
                         << "http://x/a.f4m";
  QTest::newRow("capitals") << "HTTP://X/A.F4M"
                            << "HTTP://X/A.F4M";
  QTest::newRow("f4m only in the query") << "http://x/v?fmt=f4m"
                                         << "http://x/v?fmt=f4m";
  QTest::newRow("spaces trimmed") << QStringLiteral("　 http://x/a.f4m 　") << "http://x/a.f4m";
  QTest::newRow("leading tab kept") << "\thttp://x/a.f4m"
                                    << "\thttp://x/a.f4m";
  QTest::newRow("percent-encoding intact") << "http://x/a%20b.f4m"
                                           << "http://x/a%20b.f4m";
  QTest::newRow("Chinese") << QStringLiteral("http://x/视频.f4m")
                           << QStringLiteral("http://x/视频.f4m");
}

void DownloadTest::addressReachesTheInterpreter() {
  QFETCH(QString, typed);
  QFETCH(QString, address);
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  download.Start(window.get(), typed);

  const QJsonObject record = download.Record();
  QVERIFY(!record.isEmpty());
  QCOMPARE(record["cwd"].toString(), WorkDir(world));
  const QStringList argv{"php/adobehds.php", "--manifest", address, "--delete"};
  QCOMPARE(record["argv"].toVariant().toStringList(), argv);
  // hds.bat holds the trimmed address in ANSI bytes, each '%' doubled.
  const std::string ansi = util::Ansi(address.toStdString());
  QByteArray expected(ansi.data(), ansi.size());
  expected.replace("%", "%%");
  QCOMPARE(QByteArray::fromBase64(record["bat"].toString().toLatin1()), BatchLine(expected));

  // It leaves no video: the download is reported failed, and the work
  // folder is emptied but for the php folder.
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);
  QCOMPARE(FirstLine(world.boxes[0].text), util::Ansi("下载失败!"));
  QCOMPARE(WorkFiles(world), QStringList());
  QVERIFY(QFile::exists(WorkDir(world) + "/php/php.exe"));
}

void DownloadTest::runnerPathWithABlankRunsTheRunner_data() {
  QTest::addColumn<QString>("planted");  // at the first reading of the runner's path
  QTest::newRow("program") << "my";
  QTest::newRow("batch file") << "my.bat";
}

void DownloadTest::runnerPathWithABlankRunsTheRunner() {
  QFETCH(QString, planted);
  AppTestWorld world;
  // A private temporary folder "…/my tmp", and beside it a file that would run
  // if the runner's path were read up to its blank.
  QVERIFY(QDir(world.Path(".")).mkdir("my tmp"));
  QVERIFY(QFile::setPermissions(world.Path("my tmp"),
                                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  qputenv("TMPDIR", world.Path("my tmp").toLocal8Bit());
  const QString mark = world.Path("planted-ran");
  QFile file(world.Path(planted));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(planted.endsWith(".bat") ? "touch \"" + mark.toUtf8() + "\""
                                      : "#!/bin/sh\ntouch '" + mark.toUtf8() + "'\n");
  file.close();
  QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));

  auto window = world.Open();
  QVERIFY(window);
  QVERIFY(WorkDir(world).contains("/my tmp/"));
  Download download(world);
  download.Start(window.get(), "http://x/a.f4m");
  QCOMPARE(download.Record()["cwd"].toString(), WorkDir(world));
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);
  QVERIFY(!QFile::exists(mark));
}

void DownloadTest::rejectedAddressLeavesTheDownloadAlone_data() {
  QTest::addColumn<QString>("typed");
  QTest::newRow("empty") << "";
  QTest::newRow("no f4m") << "http://x/a.m3u8";
  QTest::newRow("no http") << "ftp://x/a.f4m";
  QTest::newRow("quote") << "http://x/a.f4m\" --outdir /";
  QTest::newRow("line feed") << "http://x/a.f4m\nx";
  QTest::newRow("carriage return") << "http://x/a.f4m\rx";
}

void DownloadTest::rejectedAddressLeavesTheDownloadAlone() {
  QFETCH(QString, typed);
  AppTestWorld world;
  const qint64 php = world.StartPhp();
  QVERIFY(php);
  auto window = world.Open();
  QVERIFY(window);
  SetPollPeriod(100);
  Download download(world);
  download.Start(window.get(), typed);

  QCOMPARE(world.boxes.size(), size_t(1));
  QCOMPARE(world.boxes[0].text, util::Ansi("输入有误!"));
  QCOMPARE(world.boxes[0].flags, 16);
  QCOMPARE(world.boxes[0].title, std::string("no"));
  QVERIFY(IsAlive(php));
  QCOMPARE(window->PollPeriod(), 100);
}

void DownloadTest::secondStartEndsTheFirstDownload() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  download.Leave("first.flv=100", "", 600);
  download.Start(window.get(), "http://x/first.f4m");
  const qint64 first = download.Record()["pid"].toInteger();
  QVERIFY(first);
  QCOMPARE(window->PollPeriod(), 100);

  download.Leave("", "", 600);
  download.Start(window.get(), "http://x/second.f4m");
  const QJsonObject second = download.Record();
  QCOMPARE(second["argv"].toArray()[2].toString(), QString("http://x/second.f4m"));
  QTRY_VERIFY_WITH_TIMEOUT(!IsAlive(first), kWaitMs);
  QVERIFY(!QFile::exists(WorkDir(world) + "/first.flv"));  // emptied before the second
  QVERIFY(world.boxes.empty());                            // ended without a message
  QCOMPARE(window->PollPeriod(), 100);
  SetPollPeriod(0);
}

void DownloadTest::lockedBatchFileIsReported() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  // While the php folder is copied (the work folder already emptied), another
  // holder opens hds.bat without sharing and keeps it.
  std::unique_ptr<platform::ExclusiveFile> holder;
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
  QCOMPARE(GetStatusText(), util::Ansi("就绪！"));
  QCOMPARE(window->PollPeriod(), 0);
  (void)holder->Close();
  QFile bat(WorkDir(world) + "/hds.bat");
  QVERIFY(bat.open(QIODevice::ReadOnly));
  QCOMPARE(bat.readAll(), QByteArray("held"));
}

void DownloadTest::tickOutcomes_data() {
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

void DownloadTest::tickOutcomes() {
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
    // The status bar names the video in full.
    QCOMPARE(box.status, ToAnsi(QStringLiteral("下载完成！视频：") + VideoPath()));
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

void DownloadTest::onlyTheFirstListedVideoCounts() {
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

void DownloadTest::videoNamedLikeAPatternIsSizedByItsOwnEntry() {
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

void DownloadTest::unreadableProcessListKeepsPolling() {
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

void DownloadTest::unwritableDestinationSavesInTheUserDownloads_data() {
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

void DownloadTest::unwritableDestinationSavesInTheUserDownloads() {
  QFETCH(QString, blocked);
  QFETCH(QString, saved);
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  const QByteArray old_video(9000, 'o');
  std::unique_ptr<Unwritable> unwritable;
  if (blocked == "old video") {
    QVERIFY(QDir().mkpath(RunFolder() + "/download"));
    QFile old(VideoPath());
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write(old_video) == old_video.size());
    old.close();
    unwritable = std::make_unique<Unwritable>(VideoPath());
  } else if (blocked == "program folder") {
    unwritable = std::make_unique<Unwritable>(RunFolder());
  } else {
    QFile file(RunFolder() + "/download");
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(QDir().mkpath(world.Path("home/Downloads/Quenlo")));
    QFile taken(world.Path("home/Downloads/Quenlo/video.flv"));
    QVERIFY(taken.open(QIODevice::WriteOnly) && taken.write("taken") == 5);
  }
  if (unwritable && !unwritable->ok()) QSKIP("this file system cannot make it unwritable");

  download.Leave("v.flv=9000");
  download.Start(window.get(), "http://x/a.f4m");
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);
  unwritable.reset();
  if (blocked == "download file") QFile::remove(RunFolder() + "/download");

  const QString target = world.Path("home/" + saved);
  QCOMPARE(world.boxes[0].text, util::Ansi("下载成功!"));
  QCOMPARE(world.boxes[0].title, std::string("ok"));
  QCOMPARE(Bytes(world.boxes[0].status),
           Bytes(util::Ansi("下载完成！视频已保存到：")) + Bytes(util::Ansi(target.toStdString())));
  QCOMPARE(ReadAll(target), QByteArray(9000, 'F'));
  if (blocked == "old video") QCOMPARE(ReadAll(VideoPath()), old_video);
  if (blocked == "download file")
    QCOMPARE(ReadAll(world.Path("home/Downloads/Quenlo/video.flv")), QByteArray("taken"));
  QTRY_COMPARE_WITH_TIMEOUT(download.ExplorerArguments(),
                            "/n,/select," + WindowsForm(target) + "\n", kWaitMs);
  QCOMPARE(WorkFiles(world), QStringList());
}

void DownloadTest::unsavedVideoIsKeptFromTheNextStart_data() {
  QTest::addColumn<bool>("stopped");       // a live recording that 终止 ended
  QTest::addColumn<bool>("state_folder");  // the user's state folder takes it
  QTest::newRow("a download that ended") << false << true;
  QTest::newRow("a live recording stopped") << true << true;
  QTest::newRow("a download, and no state folder") << false << false;
  QTest::newRow("a live recording, and no state folder") << true << false;
}

void DownloadTest::unsavedVideoIsKeptFromTheNextStart() {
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
    QFile state(world.Path("state"));  // a file where the state folder should be
    QVERIFY(state.open(QIODevice::WriteOnly));
  }
  download.Leave("v.flv=8000;notes.txt=10");
  if (stopped) qputenv("QUENLO_TEST_LIVE", "1");
  download.Start(window.get(), "http://x/a.f4m");
  const QString kept =
      state_folder ? world.Path("state/quenlo/kept/video.flv") : WorkDir(world) + "/v.flv";
  const QByteArray where =
      state_folder ? Bytes(util::Ansi("已移到：")) + Bytes(util::Ansi(kept.toStdString()))
                   : Bytes(util::Ansi("仍在：")) + Bytes(util::Ansi(kept.toStdString())) +
                         Bytes(util::Ansi("（下次开始时将被删除）"));
  if (stopped) {
    QVERIFY(download.Record()["pid"].toInteger());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(WorkDir(world) + "/hds_status.txt"), kWaitMs);
    QTest::mouseClick(window->findChild<QPushButton*>("StopButton"), Qt::LeftButton);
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
  QCOMPARE(WorkFiles(world), state_folder ? QStringList() : QStringList{"v.flv"});
  QCOMPARE(ReadAll(kept), QByteArray(8000, 'F'));
  if (state_folder)  // nothing else: no part of a copy
    QCOMPARE(QDir(world.Path("state/quenlo/kept")).entryList(QDir::Files),
             QStringList{"video.flv"});
  QVERIFY(download.ExplorerArguments().isEmpty());

  // The next download empties the work folder's files, not the kept video.
  download.Leave("");
  download.Start(window.get(), "http://x/a.f4m");
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(2), kWaitMs);
  QCOMPARE(QFile::exists(kept), state_folder);
}

void DownloadTest::fullDiskLeavesTheOldVideoWhole_data() {
  QTest::addColumn<bool>("downloads_full");  // the user's download folder is full too
  QTest::newRow("download/ full") << false;
  QTest::newRow("download/ and the user's download folder full") << true;
}

void DownloadTest::fullDiskLeavesTheOldVideoWhole() {
  QFETCH(bool, downloads_full);
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  const QString downloads = world.Path("home/Downloads/Quenlo");
  FullFileSystem program_downloads(RunFolder() + "/download");
  if (!program_downloads.mounted())
    QSKIP("mounting a small file system needs root and a mount that allows it");
  std::unique_ptr<FullFileSystem> user_downloads;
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

  QCOMPARE(ReadAll(VideoPath()), old_video);
  QCOMPARE(QDir(RunFolder() + "/download").entryList(QDir::Files | QDir::Hidden),
           QStringList{"video.flv"});
  const QString saved =
      downloads_full ? world.Path("state/quenlo/kept/video.flv") : downloads + "/video.flv";
  QCOMPARE(ReadAll(saved), QByteArray(200000, 'F'));
  if (downloads_full) {
    QCOMPARE(QDir(downloads).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(Bytes(world.boxes[0].status), Bytes(util::Ansi("下载失败！视频未能保存，已移到：")) +
                                               Bytes(util::Ansi(saved.toStdString())));
  } else {
    QCOMPARE(world.boxes[0].text, util::Ansi("下载成功!"));
  }
  QCOMPARE(WorkFiles(world), QStringList());
}

void DownloadTest::recordingThatMissesTheStopIsCutAndSaved() {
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
  QCOMPARE(Bytes(GetStatusText()), Bytes(util::Ansi("下载已终止！录像已保存：")) +
                                       Bytes(util::Ansi(VideoPath().toStdString())));
  QCOMPARE(ReadAll(VideoPath()), WholeStandInRecording());
  QCOMPARE(WorkFiles(world), QStringList());

  // Nothing is left to stop.
  QTest::mouseClick(stop, Qt::LeftButton);
  QCOMPARE(world.boxes.size(), size_t(2));
  QCOMPARE(world.boxes[1].text, util::Ansi("下载未开始或已完成！"));
}

void DownloadTest::failureLogIsKept_data() {
  QTest::addColumn<bool>("download_writable");
  QTest::newRow("beside the videos") << true;
  QTest::newRow("in the work folder when download/ takes none") << false;
}

void DownloadTest::failureLogIsKept() {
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

void DownloadTest::stop() {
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

void DownloadTest::heldEscClosesOnlyTheBox() {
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

void DownloadTest::showInExplorerFoldsDoubledBackslashes() {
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

void DownloadTest::videoNothingCanShowIsNamed() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  Download download(world);
  qputenv("QUENLO_TEST_EXPLORER_EXIT", "1");  // neither the file manager nor the opener
  download.Leave("v.flv=6000", "");
  download.Start(window.get(), "http://x/a.f4m");
  QTRY_COMPARE_WITH_TIMEOUT(world.boxes.size(), size_t(1), kWaitMs);
  // What the success said stays; the line follows it.
  const std::string success = world.boxes[0].status;
  QCOMPARE(success, ToAnsi(QStringLiteral("下载完成！视频：") + VideoPath()));
  QTRY_COMPARE_WITH_TIMEOUT(
      GetStatusText(),
      success + ToAnsi(QStringLiteral("  没有文件管理器能打开视频，它在：") + VideoPath()),
      kWaitMs);
  qunsetenv("QUENLO_TEST_EXPLORER_EXIT");
  QCOMPARE(world.boxes.size(), size_t(1));
}

QTEST_MAIN(DownloadTest)
#include "download_test.moc"
