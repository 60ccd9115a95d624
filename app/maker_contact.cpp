#include "app/maker_contact.h"

#include <QSettings>
#include <QUrl>

#include "app/qt_text.h"
#include "app/side_commands.h"
#include "util/launch.h"
#include "util/program_location.h"

MakerContact ReadMakerContact() {
  // Beside the program, whatever the current folder: the distributor puts it
  // where the program lies.
  const QString folder = FromAnsi(GetRunDirectory()).replace('\\', '/');
  QSettings settings(folder + '/' + QString::fromUtf8(kMakerContactFile), QSettings::IniFormat);
  MakerContact contact;
  contact.number = settings.value("contact/number").toString().simplified();
  const QString page = settings.value("contact/page").toString().trimmed();
  const QUrl url(page, QUrl::StrictMode);
  // Only a web address goes to the browser: anything else would be run or
  // opened as a file by the desktop's opener.
  if (url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty())
    contact.page = page;
  return contact;
}

// The Contact command reads the page with Qt's settings reader, so it is
// built with the Qt windows; the Win32 build reads the same file with the
// system's own INI calls.
void ContactCommand() {
  // Until a distributor fills in its page, the instructions answer: they end
  // with how to give feedback.
  const QString page = ReadMakerContact().page;
  if (page.isEmpty()) {
    InstructionsCommand();
    return;
  }
  OpenWebAddress(ToAnsi(page));
}
