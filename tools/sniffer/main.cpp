#include <QApplication>
#include <QLibraryInfo>
#include <QNetworkProxyFactory>
#include <QTranslator>

#include "sniffer_window.h"
#include "window_placement.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Qt's own texts (the edit boxes' menus) in Chinese whatever the locale, as
  // in Quenlo: the tool is Chinese throughout.
  QTranslator qt_texts;
  if (qt_texts.load(QStringLiteral("qtbase_zh_CN"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&qt_texts);
  // Honour the desktop's proxy settings, as the user's browser does.
  QNetworkProxyFactory::setUseSystemConfiguration(true);
  SnifferWindow window;
  if (const std::optional<QRect> main = MainWindowFromEnvironment()) {
    // Started with Quenlo: beside its window, which keeps the focus.
    ShowBeside(&window, *main);
  } else {
    // Asked for from the menu: the user wants it now, in front.
    window.show();
    window.raise();
    window.activateWindow();
  }
  return app.exec();
}
