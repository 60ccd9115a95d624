// Start-up and the sniffing tool beside Quenlo. The real quenlo program, run
// from a private copy of its folder, starts the tool that lies beside it
// whatever the folder it is started from; and the real tool, started by the
// window's start-up, ends when the window closes.
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "app/ui_operations.h"
#include "app_test_support.h"

namespace {

const QString kTool = QStringLiteral("工具.exe");

// The pid of the live 工具.exe started from `program`, or 0.
qint64 ToolStartedFrom(const QString& program) {
  for (qint64 pid : PidsNamed(kTool)) {
    if (QFileInfo(QString("/proc/%1/exe").arg(pid)).canonicalFilePath() == program) return pid;
  }
  return 0;
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void startsTheToolBesideTheProgram();
  void closingEndsTheRealTool();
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

// The real quenlo takes no close request from another process (no window
// system reaches it offscreen, and a signal would skip the closing), so the
// window is opened and closed here, on the real tool from the build.
void StartupTest::closingEndsTheRealTool() {
  if (!PidsNamed(kTool).isEmpty()) QSKIP("another 工具.exe runs here");
  AppTestWorld world;
  QVERIFY(QFile::copy(QUENLO_BUILD_DIR "/" + kTool, world.Path(kTool)));
  const QString program = QFileInfo(world.Path(kTool)).canonicalFilePath();
  auto window = world.Open();
  QVERIFY(window);

  qint64 tool = 0;
  QTRY_VERIFY_WITH_TIMEOUT((tool = ToolStartedFrom(program)) != 0, 20000);
  // Should the closing not end it, the tool goes with the test all the same.
  const auto end_tool = qScopeGuard([tool, program] {
    if (ToolStartedFrom(program) != tool) return;
    ::kill(static_cast<pid_t>(tool), SIGKILL);
    if (!QTest::qWaitFor([tool] { return !IsAlive(tool); }, 10000))
      qWarning("sniffing tool %lld still runs", tool);
  });

  // Closing ends the first 工具.exe and the first php.exe of the whole machine:
  // only when ours is the one tool and no php.exe runs does it touch ours alone.
  if (PidsNamed(kTool) != QList<qint64>{tool} || !PidsNamed("php.exe").isEmpty())
    QSKIP("another 工具.exe or a php.exe runs here");
  QTest::keyClick(window->Edit(EditBox::kManifest), Qt::Key_Escape);
  QVERIFY(!window->isVisible());
  QTRY_VERIFY_WITH_TIMEOUT(!IsAlive(tool), 10000);
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
