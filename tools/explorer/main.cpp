// explorer: shows a file selected in the desktop's file manager, or opens a
// folder. It stands in for the Windows file manager that Quenlo starts after a
// download.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "explorer_request.h"

namespace {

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
  return QProcess::startDetached(QStringLiteral("xdg-open"), {folder}) ? 0 : 1;
}
