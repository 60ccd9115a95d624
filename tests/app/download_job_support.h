#pragma once

// What the tests of the download job share: a download of the stand-in
// downloader (tests/fixtures/record_download.php), which records how it was
// started and leaves the files it is told to, in a test program whose own
// folder is laid out like the shipped tree; and the means to make a place
// unwritable or full.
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
#include "app/qt/main_window.h"
#include "app/qt/qt_text.h"
#include "app/ui_operations.h"
#include "app_test_support.h"
#include "platform/file_system.h"
#include "tests/support/descriptor_filler.h"
#include "util/ansi.h"
#include "util/file_ops.h"
#include "util/process_by_name.h"
#include "util/program_location.h"

inline constexpr int kWaitMs = 20000;

inline QString WorkDir(const AppTestWorld& world) {
  return NativePath(world.job_paths().WorkFolder());
}
inline QString RunFolder() { return NativePath(GetRunDirectory()); }
inline QString VideoPath() { return RunFolder() + "/download/video.flv"; }

inline QStringList WorkFiles(const AppTestWorld& world) {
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
inline std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
inline std::string SecondLine(const std::string& text) {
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
inline QByteArray WholeStandInRecording() {
  QByteArray flv("FLV\x01\x05\0\0\0\x09\0\0\0\0", 13);
  int time = 0;
  for (char fill : {'a', 'b', 'c'}) {
    flv += QByteArray("\x09\0\x0b\xb8\0\0", 6) + char(time) + QByteArray(4, '\0');
    flv += QByteArray(3000, fill) + QByteArray("\0\0\x0b\xc3", 4);
    time += 40;
  }
  return flv;
}

inline QByteArray Bytes(const std::string& ansi) { return QByteArray(ansi.data(), ansi.size()); }

// A path as the status bar and the file manager's command name it.
inline QString WindowsForm(QString native) { return native.replace('/', '\\'); }

// For initTestCase: true once the test's own folder is the program's, laid
// out like the shipped tree.
inline bool InitDownloadJobTree() {
  InitProgramLocation();
  return QFile::exists(RunFolder() + "/php/tolvex.dll");
}

// For init: empties download/ (or takes away a file that a test left in its
// place); false while another php.exe runs, which the test would take for
// its own.
inline bool ReadyForDownload() {
  QDir(RunFolder() + "/download").removeRecursively();
  QFile::remove(RunFolder() + "/download");
  return !IsProcessRunning("php.exe");
}

inline QByteArray BatchLine(const QByteArray& address_bytes) {
  return "\"php\\php\" \"php\\adobehds.php\" --manifest \"" + address_bytes + "\" --delete";
}

inline QString Mp4Path() { return RunFolder() + "/download/video.mp4"; }

// The status text once the MP4 of a saved video is done, which PollTimer
// watches: the timer has stopped. Empty when it did not stop in time.
inline std::string StatusOnceMp4IsDone(MainWindow* window) {
  if (!QTest::qWaitFor([window] { return window->PollPeriod() == 0; }, kWaitMs)) return {};
  return GetStatusText();
}

// The note after a saved video's line when its MP4 could not be made; the
// remuxer's reason follows it.
inline std::string Mp4FailedPrefix(const std::string& video_line) {
  return video_line + util::Ansi("  未能生成 MP4：");
}
