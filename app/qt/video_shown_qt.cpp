/*
 * Starts an opener program with one argument and returns at once; not_shown is called later if it
 * cannot start or ends in failure. The QProcess is parented to the application and deletes itself
 * after either outcome.
 */
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include "app/qt/qt_text.h"
#include "app/video_shown.h"
#include "util/program_location.h"

namespace {

// Turns the backslashes of the ANSI paths into slashes.
QString NativeForm(const std::string& path) { return FromAnsi(path).replace('\\', '/'); }

}  // namespace

void StartExplorer(const std::string& argument, std::function<void()> not_shown) {
  const QString beside = NativeForm(GetRunDirectory()) + QStringLiteral("/explorer");
  const QFileInfo program(beside);
  auto* explorer = new QProcess(QCoreApplication::instance());
  // An executable named explorer beside the program is preferred; otherwise QProcess looks for one
  // on the PATH.
  explorer->setProgram(program.isExecutable() ? beside : QStringLiteral("explorer"));
  explorer->setArguments({FromAnsi(argument)});
  // All three streams go to the null device, so the child neither waits on a terminal nor writes
  // into this program's output.
  explorer->setStandardInputFile(QProcess::nullDevice());
  explorer->setStandardOutputFile(QProcess::nullDevice());
  explorer->setStandardErrorFile(QProcess::nullDevice());
  // The exit code is what the stand-in tells: 0 once the file manager or the
  // desktop's opener has taken the video, else nothing could show it.
  QObject::connect(explorer, &QProcess::finished, explorer,
                   [explorer, not_shown](int code, QProcess::ExitStatus status) {
                     explorer->deleteLater();
                     // A crash or a non-zero exit both count as not shown.
                     if (status != QProcess::NormalExit || code != 0) not_shown();
                   });
  QObject::connect(explorer, &QProcess::errorOccurred, explorer,
                   [explorer, not_shown](QProcess::ProcessError error) {
                     // Other errors are skipped because finished also reports them; a failed start
                     // emits no finished, so only this branch cleans up then.
                     if (error != QProcess::FailedToStart) return;
                     explorer->deleteLater();
                     not_shown();
                   });
  explorer->start();
}
