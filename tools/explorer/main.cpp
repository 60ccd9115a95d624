// explorer: shows a file selected in the desktop's file manager, or opens a
// folder. It stands in for the Windows file manager that Quenlo starts after a
// download. Ends with 0 when the file manager or the desktop's opener took
// the request, and with 1 when nothing could show it.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <memory>

#include "explorer_request.h"

namespace {

constexpr int kOpenerWaitMs = 10000;

// The freedesktop file-manager interface: every common file manager serves it
// and selects the items it is given.
bool ShowThroughFileManager(const QString& path, bool select) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"),
      QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"),
      select ? QStringLiteral("ShowItems") : QStringLiteral("ShowFolders"));
  call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
  const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
  return reply.type() == QDBusMessage::ReplyMessage;
}

// The desktop's opener ends with a code other than 0 when it has nothing to
// open the folder with; one that is still busy after a while has found a
// program, which it runs in front, and is left to it.
bool OpenWithDesktop(const QString& folder) {
  auto opener = std::make_unique<QProcess>();
  opener->setStandardInputFile(QProcess::nullDevice());
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  opener->start(QStringLiteral("xdg-open"), {folder});
  if (!opener->waitForStarted()) return false;
  if (!opener->waitForFinished(kOpenerWaitMs)) {
    // Deleting a running QProcess would end it, so this one is kept for the
    // rest of the program, which ends right after.
    static QProcess* const still_running = opener.release();
    (void)still_running;
    return true;
  }
  return opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const ExplorerRequest request = ParseExplorerArguments(app.arguments().mid(1));
  QString path =
      request.path.isEmpty() ? QDir::homePath() : QFileInfo(request.path).absoluteFilePath();
  const bool select = request.select && !QFileInfo(path).isDir();
  if (ShowThroughFileManager(path, select)) return 0;
  // No file manager on the bus: open the folder in whatever the desktop has.
  const QString folder = select ? QFileInfo(path).absolutePath() : path;
  return OpenWithDesktop(folder) ? 0 : 1;
}
