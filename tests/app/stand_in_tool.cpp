// Stands in for the sniffing tool 工具.exe in tests. It appends its pid to
// tool_marks.txt in its current folder, then runs until a file stop_tools
// appears there (or, as a safety net, for five minutes).
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QFile marks("tool_marks.txt");
  if (!marks.open(QIODevice::Append | QIODevice::Text)) return 1;
  marks.write(QByteArray::number(QCoreApplication::applicationPid()) + "\n");
  marks.close();
  const QDeadlineTimer give_up(5 * 60 * 1000);
  while (!QFile::exists("stop_tools") && !give_up.hasExpired()) QThread::msleep(20);
  return 0;
}
