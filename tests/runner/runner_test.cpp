// tolvex, the batch runner, as the download start uses it: copied into a work
// folder as tolvex.exe and started from another folder.
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "util/process_by_name.h"

class RunnerTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    if (IsProcessRunning("php.exe")) QSKIP("another php.exe runs here");
  }
  void runsTheBatchInItsOwnFolderAndEndsFirst();
  void endsWithoutABatch();

 private:
  // A work folder whose name holds 乗 (81 5C in code page 936: a second byte
  // that is a backslash), with the runner in it.
  QString MakeWorkFolder(const QTemporaryDir& root) {
    const QString work = root.filePath(QStringLiteral("乗 work"));
    if (!QDir().mkpath(work) || !QFile::copy(TOLVEX_PATH, work + "/tolvex.exe")) return {};
    return work;
  }
  // Runs the runner from another folder; its exit code, or -1.
  int RunRunner(const QString& work, const QTemporaryDir& root) {
    QProcess runner;
    runner.setWorkingDirectory(root.path());
    runner.start(work + "/tolvex.exe", {});
    if (!runner.waitForFinished(10000) || runner.exitStatus() != QProcess::NormalExit) return -1;
    return runner.exitCode();
  }
};

void RunnerTest::runsTheBatchInItsOwnFolderAndEndsFirst() {
  QTemporaryDir root;
  const QString work = MakeWorkFolder(root);
  QVERIFY(!work.isEmpty());
  // The interpreter's stand-in: a link named php.exe, so /proc lists that name.
  QVERIFY(QDir(work).mkdir("php"));
  QVERIFY(QFile::link(QStandardPaths::findExecutable("sleep"), work + "/php/php.exe"));
  QFile bat(work + "/hds.bat");
  QVERIFY(bat.open(QIODevice::WriteOnly));
  bat.write("\"php\\php\" 600");  // no line end, like the download's batch
  bat.close();

  QCOMPARE(RunRunner(work, root), 0);
  // The runner has ended; the batch and the interpreter go on.
  QTRY_VERIFY_WITH_TIMEOUT(IsProcessRunning("php.exe"), 10000);
  const quint32 pid = FindProcessIdByName("php.exe");
  QVERIFY(pid);
  QCOMPARE(QFileInfo(QString("/proc/%1/cwd").arg(pid)).symLinkTarget(), work);
  ::kill(static_cast<pid_t>(pid), SIGKILL);
  QTRY_VERIFY_WITH_TIMEOUT(!IsProcessRunning("php.exe"), 10000);
}

void RunnerTest::endsWithoutABatch() {
  QTemporaryDir root;
  const QString work = MakeWorkFolder(root);
  QVERIFY(!work.isEmpty());
  QCOMPARE(RunRunner(work, root), 0);
  QCOMPARE(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
           QStringList{"tolvex.exe"});
}

QTEST_GUILESS_MAIN(RunnerTest)
#include "runner_test.moc"
