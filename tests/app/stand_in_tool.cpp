// Stands in for the sniffing tool 工具.exe in tests. It writes the main
// window's place that it was given to tool_main_window.txt (and, on a second
// line, whether it was asked to come to the front) and appends its
// pid to tool_marks.txt in its current folder, then runs until a file stop_tools
// appears there, or its folder is gone (or, as a safety net, for a minute).
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  // Where Quenlo said its window is, written before the mark that tests wait for.
  QFile place("tool_main_window.txt");
  if (!place.open(QIODevice::WriteOnly)) return 1;
  place.write(qgetenv("QUENLO_MAIN_WINDOW") + "\n" + qgetenv("QUENLO_TOOL_IN_FRONT"));
  place.close();
  QFile marks("tool_marks.txt");
  if (!marks.open(QIODevice::Append | QIODevice::Text)) return 1;
  marks.write(QByteArray::number(QCoreApplication::applicationPid()) + "\n");
  marks.close();
  // A test that ended before this mark was written removes the folder
  // without a stop_tools: then the folder's going is the signal.
  const QString folder = QDir::currentPath();
  const QDeadlineTimer give_up(60 * 1000);
  while (!QFile::exists(folder + "/stop_tools") && QFile::exists(folder) && !give_up.hasExpired())
    QThread::msleep(20);
  return 0;
}
