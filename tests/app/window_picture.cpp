// Draws Quenlo's main window offscreen into a PNG, with a plain caption above
// it as a window manager would draw one: the README's picture.
//   window_picture <out.png>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include "app/main_window.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  QApplication application(argc, argv);
  MainWindow window{MainWindowActions{}};
  window.Edit(EditBox::kManifest)->setText("https://example.com/live/video/manifest.f4m");
  window.show();

  const QPixmap client = window.grab();
  constexpr int kCaption = 30;
  QPixmap picture(client.width() + 2, client.height() + kCaption + 1);
  picture.fill(QColor(60, 60, 64));
  QPainter painter(&picture);
  painter.drawPixmap(1, kCaption, client);
  painter.setPen(Qt::white);
  QFont caption_font = window.font();
  caption_font.setPixelSize(13);
  painter.setFont(caption_font);
  painter.drawText(QRect(10, 0, picture.width() - 40, kCaption), Qt::AlignVCenter,
                   window.windowTitle());
  painter.drawText(QRect(picture.width() - 30, 0, 30, kCaption), Qt::AlignCenter, "✕");
  painter.end();
  return picture.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
