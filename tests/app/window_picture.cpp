// Draws Quenlo's main window offscreen into a PNG, with a plain caption above
// it as a window manager would draw one: the README's pictures.
//   window_picture <out.png> [progress]
// With "progress", the window shows a download under way.
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include "app/download_report.h"
#include "app/main_window.h"
#include "util/ansi.h"

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 3 && QByteArray(argv[2]) == "progress")) return 2;
  QApplication application(argc, argv);
  MainWindow window{MainWindowActions{}};
  window.Edit(EditBox::kManifest)->setText("https://example.com/live/video/manifest.f4m");
  if (argc == 3) {
    window.ShowStatusText(util::Ansi("正在下载...请等待 若欲放弃下载请点击终止"));
    DownloadStatus status;
    status.fragments_done = 126;
    status.fragments_total = 300;
    status.bytes = 126LL * 104857;
    status.elapsed_ms = 15100;
    status.speed = 880 * 1024;
    const ProgressView view = DescribeProgress(status);
    window.ShowProgress(&view);
  }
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
