#include <QApplication>
#include <QNetworkProxyFactory>

#include "sniffer_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Honour the desktop's proxy settings, as the user's browser does.
  QNetworkProxyFactory::setUseSystemConfiguration(true);
  SnifferWindow window;
  window.show();
  return app.exec();
}
