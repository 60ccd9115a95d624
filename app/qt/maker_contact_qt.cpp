// contact.ini read with Qt's settings reader: a UTF-8 INI file, as the
// distributors' notes describe it.
#include <QSettings>

#include "app/maker_contact.h"
#include "app/qt/qt_text.h"
#include "util/program_location.h"

std::string ReadContactSetting(const std::string& key) {
  // Beside the program, whatever the current folder: the distributor puts it
  // where the program lies.
  const QString folder = FromAnsi(GetRunDirectory()).replace('\\', '/');
  QSettings settings(folder + '/' + QString::fromUtf8(kMakerContactFile), QSettings::IniFormat);
  return ToAnsi(settings.value(QStringLiteral("contact/") + FromAnsi(key)).toString());
}
