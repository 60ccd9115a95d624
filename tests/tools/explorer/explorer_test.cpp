// The file-manager stand-in: its reading of Windows-style command lines, and
// the two ways it shows a file, checked against a private session bus and a
// recording xdg-open.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "explorer_request.h"

namespace {

// QUENLO_BUILD_DIR is a string literal given at build time; literal concatenation appends
// "/explorer" to it.
const QString kExplorer = QStringLiteral(QUENLO_BUILD_DIR "/explorer");

// Stands in for a desktop file manager on the bus and records each call.
class FakeFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
 public:
  // Every URI passed to either slot, in arrival order.
  QStringList shown;
 public slots:
  // The second argument is unused; both slots record the same way, so a test sees which URIs
  // arrived, not which method carried them.
  void ShowItems(const QStringList& uris, const QString&) { shown += uris; }
  void ShowFolders(const QStringList& uris, const QString&) { shown += uris; }
};

}  // namespace

class ExplorerTest : public QObject {
  Q_OBJECT
 private slots:
  void parsesCommandLines_data();
  void parsesCommandLines();
  void asksTheFileManagerToSelectTheFile();
  void opensTheFolderWhenNoFileManagerAnswers_data();
  void opensTheFolderWhenNoFileManagerAnswers();
};

// Each list is the argv after the program name; the expected path is in Unix form, with
// backslashes turned into slashes, and select is true only where "/select," comes before the path.
void ExplorerTest::parsesCommandLines_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("select");
  QTest::newRow("select") << QStringList{"/n,/select,\\home\\a\\download\\video.flv"}
                          << "/home/a/download/video.flv" << true;
  // The shell split "\home\my videos\v.flv" at the space into two arguments, and the parser must
  // join them again with a space.
  QTest::newRow("spaces split the path")
      << QStringList{"/n,/select,\\home\\my", "videos\\v.flv"} << "/home/my videos/v.flv" << true;
  // The quotes keep the comma inside the name from being read as an option separator.
  QTest::newRow("quoted path kept whole")
      << QStringList{"/select,\"\\x\\a,b.flv\""} << "/x/a,b.flv" << true;
  QTest::newRow("folder") << QStringList{"/e,/root,\\srv\\media"} << "/srv/media" << false;
  QTest::newRow("bare path") << QStringList{"\\srv\\media"} << "/srv/media" << false;
  // No arguments at all give an empty path and no selection.
  QTest::newRow("nothing") << QStringList{} << "" << false;
}

void ExplorerTest::parsesCommandLines() {
  QFETCH(QStringList, arguments);
  const ExplorerRequest request = ParseExplorerArguments(arguments);
  QTEST(request.path, "path");
  QTEST(request.select, "select");
}

// Starts a private dbus-daemon, which prints its address as the first line of output. The fake
// registers under the FileManager1 name and object path on that bus, and the explorer reaches it
// through DBUS_SESSION_BUS_ADDRESS, so the desktop's own file manager is never called.
void ExplorerTest::asksTheFileManagerToSelectTheFile() {
  QProcess bus;
  bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                            QStringLiteral("--print-address")});
  QVERIFY(bus.waitForReadyRead(10000));
  const QString address = QString::fromUtf8(bus.readLine()).trimmed();
  // The connection is named "fm" so it can be dropped by that name at the end.
  QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("fm"));
  QVERIFY(connection.isConnected());
  FakeFileManager manager;
  QVERIFY(connection.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                    QDBusConnection::ExportAllSlots));
  QVERIFY(connection.registerService(QStringLiteral("org.freedesktop.FileManager1")));

  QTemporaryDir dir;
  // A non-ASCII file name checks that the path reaches the file URL intact; the file is created
  // empty so that it exists.
  const QString video = dir.filePath(QStringLiteral("视频.flv"));
  QFile(video).open(QIODevice::WriteOnly);
  QString windows_form = video;
  // Backslashes, as a Windows program would pass the path.
  windows_form.replace(QLatin1Char('/'), QLatin1Char('\\'));

  QProcess explorer;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
  explorer.setProcessEnvironment(env);
  explorer.start(kExplorer, {QStringLiteral("/n,/select,") + windows_form});
  // Exactly one entry is expected: the file's own URL, not its folder's.
  QTRY_COMPARE_WITH_TIMEOUT(manager.shown, QStringList{QUrl::fromLocalFile(video).toString()},
                            10000);
  // The fake answers on this thread's event loop, so wait without blocking it.
  QTRY_COMPARE_WITH_TIMEOUT(explorer.state(), QProcess::NotRunning, 10000);
  QCOMPARE(explorer.exitCode(), 0);

  // The connection is dropped before the daemon is killed, and the wait reaps the daemon so it
  // does not outlive the test.
  QDBusConnection::disconnectFromBus(QStringLiteral("fm"));
  bus.kill();
  bus.waitForFinished();
}

// With opener "0" the explorer exits 0; an opener that fails ("3") and no opener at all both give
// exit code 1.
void ExplorerTest::opensTheFolderWhenNoFileManagerAnswers_data() {
  QTest::addColumn<QString>("opener");  // the opener's exit code; empty: no opener at all
  QTest::addColumn<int>("exit_code");
  QTest::newRow("the opener takes it") << "0" << 0;
  QTest::newRow("the opener has no program for folders") << "3" << 1;
  QTest::newRow("no opener") << "" << 1;
}

void ExplorerTest::opensTheFolderWhenNoFileManagerAnswers() {
  QFETCH(QString, opener);
  QFETCH(int, exit_code);
  QTemporaryDir dir;
  const QString record = dir.filePath(QStringLiteral("opened.txt"));
  // The script writes its first argument, with no newline, into the record file and exits with the
  // row's code; no script is written for the empty row.
  if (!opener.isEmpty()) {
    QFile script(dir.filePath(QStringLiteral("xdg-open")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                     .arg(record, opener)
                     .toUtf8());
    script.close();
    // Execute permission lets the explorer run the script when it searches PATH.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QProcess explorer;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A bus address with no socket behind it makes the D-Bus call fail, which forces the fallback to
  // the opener.
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
  // Only the folder's opener: the system's own must not be found.
  env.insert(QStringLiteral("PATH"), dir.path());
  explorer.setProcessEnvironment(env);
  QString windows_form = dir.filePath(QStringLiteral("video.flv"));
  windows_form.replace(QLatin1Char('/'), QLatin1Char('\\'));
  // video.flv does not exist; the opener is expected to receive its folder, dir.path().
  explorer.start(kExplorer, {QStringLiteral("/n,/select,") + windows_form});
  QVERIFY(explorer.waitForFinished(20000));
  QCOMPARE(explorer.exitCode(), exit_code);
  QFile file(record);
  // When no record file was written, the result reads as empty.
  const QString opened = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : "";
  QCOMPARE(opened, opener.isEmpty() ? QString() : dir.path());
}

QTEST_GUILESS_MAIN(ExplorerTest)
#include "explorer_test.moc"
