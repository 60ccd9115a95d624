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
  if (const std::optional<MainWindowPlace> main = MainWindowFromEnvironment()) {
    // Started by Quenlo: beside its window, leaving its controls free. The
    // tool that starts with it leaves it the focus; one asked for from the
    // menu comes to the front.
    ShowBeside(&window, *main, qEnvironmentVariable(kToolInFrontVariable) == QStringLiteral("1"));
  } else {
    window.show();
    window.raise();
    window.activateWindow();
  }
  return app.exec();
}
