// Opening for the user on a Linux desktop: xdg-open, watched. Its exit code
// tells whether anything took the file or address (0), or nothing could (1 to
// 4: bad arguments, a missing file, no program for it, the program failed).
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include "app/document_opened.h"
#include "app/maker_contact.h"
#include "app/qt/qt_text.h"

void OpenForUser(const std::string& target, std::function<void()> not_opened) {
  QString item = FromAnsi(target);
  if (!IsWebAddress(target)) {
    const QFileInfo file(item.replace('\\', '/'));
    if (!file.exists()) return;
    item = file.absoluteFilePath();  // never read as an option
  }
  auto* opener = new QProcess(QCoreApplication::instance());
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments({item});
  opener->setStandardInputFile(QProcess::nullDevice());
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(opener, &QProcess::finished, opener,
                   [opener, not_opened](int code, QProcess::ExitStatus status) {
                     opener->deleteLater();
                     if (status != QProcess::NormalExit || code != 0) not_opened();
                   });
  QObject::connect(opener, &QProcess::errorOccurred, opener,
                   [opener, not_opened](QProcess::ProcessError error) {
                     if (error != QProcess::FailedToStart) return;
                     opener->deleteLater();
                     not_opened();
                   });
  opener->start();
}
