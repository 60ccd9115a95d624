// The real quenlo program, run from a private copy of its folder: whatever the
// folder it is started from, it starts the sniffing tool that lies beside it.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "app_test_support.h"

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void startsTheToolBesideTheProgram();
};

void StartupTest::startsTheToolBesideTheProgram() {
  QTemporaryDir root;
  QVERIFY(root.isValid());
  QDir folders(root.path());
  QVERIFY(folders.mkdir("quenlo") && folders.mkdir("elsewhere") && folders.mkdir("tmp"));
  const QString program = root.filePath("quenlo/quenlo");
  QVERIFY(QFile::copy(QUENLO_BUILD_DIR "/quenlo", program));
  QVERIFY(QFile::copy(QUENLO_BUILD_DIR "/tests/stand_in_tool",
                      root.filePath(QStringLiteral("quenlo/工具.exe"))));

  QProcess quenlo;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("TMPDIR", root.filePath("tmp"));
  quenlo.setProcessEnvironment(environment);
  quenlo.setWorkingDirectory(root.filePath("elsewhere"));
  quenlo.start(program, {});
  QVERIFY(quenlo.waitForStarted());

  // The tool leaves its mark in its own current folder: Quenlo's folder.
  const QString marks = root.filePath("quenlo/tool_marks.txt");
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marks), 20000);
  QFile mark_file(marks);
  QVERIFY(mark_file.open(QIODevice::ReadOnly));
  const qint64 tool = mark_file.readAll().trimmed().toLongLong();
  QVERIFY(tool > 0);
  QVERIFY(!QFile::exists(root.filePath("elsewhere/tool_marks.txt")));
  QCOMPARE(quenlo.state(), QProcess::Running);

  QFile(root.filePath("quenlo/stop_tools")).open(QIODevice::WriteOnly);
  QTRY_VERIFY_WITH_TIMEOUT(!IsAlive(tool), 10000);
  quenlo.kill();
  QVERIFY(quenlo.waitForFinished());
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
