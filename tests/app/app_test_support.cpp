/*
 * Builds the private world that each window test runs in, and adds helpers that read /proc to find
 * and check processes, plus one that acts from inside a modal loop. The constructor saves the
 * current folder, TMPDIR and PATH, then points all three into the world. It also installs a
 * message hook that appends every box to boxes. The destructor removes the hook, makes the world's
 * tools end, kills every process held in processes_ and restores the saved values. Open() opens no
 * window when any part of the set-up failed.
 */
#include "app_test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "app/qt/quenlo_app.h"
#include "app/ui_operations.h"
#include "util/ansi.h"

namespace {

// PidsNamed compares this with /proc/<pid>/comm, which keeps at most 15 bytes; in UTF-8 this name
// takes 10 (two 3-byte characters and ".exe"), so it is kept whole.
const QString kToolName = QStringLiteral("工具.exe");
const QString kStandInTool = QStringLiteral(QUENLO_BUILD_DIR "/tests/stand_in_tool");

}  // namespace

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ANSI bytes are turned into UTF-8 first, and then every backslash becomes a slash; for
// example, \tmp\w\hds.bat gives /tmp/w/hds.bat.
QString NativePath(const std::string& ansi_path) {
  QString path = QString::fromStdString(util::Utf8(ansi_path));
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return path;
}

AppTestWorld::AppTestWorld() {
  old_current_ = QDir::currentPath();
  old_tmpdir_ = qgetenv("TMPDIR");
  old_path_ = qgetenv("PATH");
  // The && stops at the first failure: if the folder or tmp cannot be made, the opener is not
  // placed, PATH stays as it was and Open() returns nullptr.
  valid_ = folder_.isValid() && QDir(folder_.path()).mkdir("tmp") && PlaceRecordingOpener();
  QDir::setCurrent(folder_.path());
  qputenv("TMPDIR", Path("tmp").toLocal8Bit());
  // The box is recorded before inside_box runs, so an action that reads boxes.back() sees this
  // box.
  SetMessageHook([this](const std::string& text, int flags, const std::string& title) {
    boxes.push_back({text, flags, title, GetStatusText()});
    // A copy, so that the action may replace or clear itself.
    if (std::function<void()> action = inside_box) action();
  });
}

AppTestWorld::~AppTestWorld() {
  // The hook captures this, so it is removed before anything else ends.
  SetMessageHook(nullptr);
  // Every stand-in of this folder ends once stop_tools exists; wait for each,
  // so that no test sees another test's tools.
  QFile(Path("stop_tools")).open(QIODevice::WriteOnly);
  // A tool started at start-up may not have written its mark yet, so every
  // 工具.exe running in this folder is waited for, marked or not. qWaitFor,
  // unlike QTRY, also waits after a failure.
  const QString folder = QFileInfo(folder_.path()).canonicalFilePath();
  // A tool counts as this world's when its /proc/<pid>/cwd link resolves to the folder. The folder
  // is canonicalized so that it matches the resolved link even when the temporary path contains a
  // symbolic link.
  const auto ours_running = [&folder] {
    for (qint64 pid : PidsNamed(kToolName)) {
      if (QFileInfo(QString("/proc/%1/cwd").arg(pid)).symLinkTarget() == folder) return true;
    }
    return false;
  };
  if (!QTest::qWaitFor([&] { return !ours_running(); }, 10000))
    qWarning("a stand-in tool still runs");
  // Each child is killed and waited for, so no QProcess is destroyed while its child still runs.
  for (auto& process : processes_) {
    process->kill();
    process->waitForFinished();
  }
  QDir::setCurrent(old_current_);
  qputenv("TMPDIR", old_tmpdir_);
  qputenv("PATH", old_path_);
  qunsetenv("QUENLO_TEST_OPENER_EXIT");
}

std::unique_ptr<MainWindow> AppTestWorld::Open() {
  if (!valid_) return nullptr;
  std::unique_ptr<MainWindow> window = OpenMainWindow(job_paths_);
  // If the window never becomes active, the unique_ptr destroys it on return.
  if (!QTest::qWaitForWindowActive(window.get())) return nullptr;
  return window;
}

// QFile::copy does not overwrite, so a second call in the same world returns false.
bool AppTestWorld::PlaceStandInTool() { return QFile::copy(kStandInTool, Path(kToolName)); }

bool AppTestWorld::PlaceInstructions() {
  // The file only has to exist; opening it for writing creates it empty.
  QFile instructions(Path(QStringLiteral("使用说明.txt")));
  return instructions.open(QIODevice::WriteOnly);
}

qint64 AppTestWorld::StartTool() {
  auto process = std::make_unique<QProcess>();
  // The working directory is the world's folder, so the destructor's cwd check counts this tool as
  // the world's and waits for it.
  process->setWorkingDirectory(folder_.path());
  process->start(Path(kToolName), {});
  if (!process->waitForStarted()) return 0;
  const qint64 pid = process->processId();
  processes_.push_back(std::move(process));
  return pid;
}

QList<qint64> AppTestWorld::ToolPids() const {
  QList<qint64> pids;
  // Each line holds one pid. Empty lines, such as the one after the last newline, are skipped; a
  // line that is not a number gives 0.
  for (const QByteArray& line : ReadAll(Path("tool_marks.txt")).split('\n')) {
    if (!line.isEmpty()) pids.append(line.toLongLong());
  }
  return pids;
}

qint64 AppTestWorld::StartPhp() {
  // The kernel names a process after the path it was started by.
  const QString php = Path("php.exe");
  // An existing php.exe is reused. Otherwise php.exe is made as a link to sleep, and 600 seconds
  // keeps it running longer than any test; the destructor kills it.
  if (!QFile::exists(php) && !QFile::link(QStandardPaths::findExecutable("sleep"), php)) return 0;
  auto process = std::make_unique<QProcess>();
  process->start(php, {"600"});
  if (!process->waitForStarted()) return 0;
  const qint64 pid = process->processId();
  processes_.push_back(std::move(process));
  return pid;
}

bool AppTestWorld::PlaceRecordingOpener() {
  if (!QDir(folder_.path()).mkdir("bin")) return false;
  QFile opener(Path("bin/xdg-open"));
  if (!opener.open(QIODevice::WriteOnly)) return false;
  // It ends as QUENLO_TEST_OPENER_EXIT says: xdg-open ends with 3 when it
  // found no program to open with.
  opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + Path("bin/opened.txt").toUtf8() +
               "\"\nexit \"${QUENLO_TEST_OPENER_EXIT:-0}\"\n");
  // Without the owner's execute bit, the shell could not run the script from PATH.
  opener.setPermissions(opener.permissions() | QFile::ExeOwner);
  opener.close();
  qputenv("PATH", Path("bin").toLocal8Bit() + ":" + old_path_);
  return true;
}

void AppTestWorld::SetOpenerExit(int code) {
  qputenv("QUENLO_TEST_OPENER_EXIT", QByteArray::number(code));
}

bool AppTestWorld::RemoveOpener() {
  // PATH becomes bin alone, so once the script is gone no xdg-open is found anywhere.
  qputenv("PATH", Path("bin").toLocal8Bit());
  return QFile::remove(Path("bin/xdg-open"));
}

QStringList AppTestWorld::OpenedTargets() const {
  return QString::fromUtf8(ReadAll(Path("bin/opened.txt"))).split('\n', Qt::SkipEmptyParts);
}

bool IsAlive(qint64 pid) {
  const QByteArray stat = ReadAll(QString("/proc/%1/stat").arg(pid));
  // The state letter follows the name's closing parenthesis and a space. The last ')' is used
  // because a name may itself contain one: in "12 (a) b) S 1", the state is 'S'. A file that
  // cannot be read has no ')' and gives false.
  const qsizetype end_of_name = stat.lastIndexOf(')');
  if (end_of_name < 0 || end_of_name + 2 >= stat.size()) return false;
  const char state = stat.at(end_of_name + 2);
  return state != 'Z' && state != 'X';
}

QList<qint64> PidsNamed(const QString& name) {
  QList<qint64> pids;
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool is_pid = false;
    const qint64 pid = entry.toLongLong(&is_pid);
    // Only entries that are whole numbers are processes. comm ends with a newline, which is
    // trimmed before the comparison.
    if (!is_pid) continue;
    const QString comm = QString::fromUtf8(ReadAll("/proc/" + entry + "/comm")).trimmed();
    if (comm == name && IsAlive(pid)) pids.append(pid);
  }
  return pids;
}

bool RunWhileModal(const std::function<void()>& open,
                   const std::function<void(QWidget* modal)>& inside) {
  bool ran = false;
  QTimer watch;
  watch.setInterval(10);
  // The timer fires inside open()'s modal loop. ran keeps inside() from running twice, and
  // QPointer turns null if inside() destroys the window, so close() is then skipped.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QPointer<QWidget> modal = QApplication::activeModalWidget();
    if (!modal || ran) return;
    ran = true;
    watch.stop();
    inside(modal);
    if (modal && modal->isVisible()) modal->close();
  });
  watch.start();
  open();
  return ran;
}

TickCounter::TickCounter(MainWindow* window) {
  // connection_ is the context object of this connection, so the counting ends when the counter
  // ends and the lambda never touches a count_ that no longer exists.
  QObject::connect(window->PollTimer(), &QTimer::timeout, &connection_, [this] { ++count_; });
}
