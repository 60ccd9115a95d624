// Draws Quenlo's main window (idle, and during a download), its About window
// and the sniffing tool offscreen into PNG files in a folder, each with a
// plain caption above it as a window manager would draw one: the pictures of
// the README and docs/.
//   window_picture <folder>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/download_report.h"
#include "app/qt/about_window.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_translation.h"
#include "sniffer_window.h"
#include "util/ansi.h"

namespace {

bool SavePicture(QWidget& window, bool close_box, const QString& path) {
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
  if (close_box)
    painter.drawText(QRect(picture.width() - 30, 0, 30, kCaption), Qt::AlignCenter, "✕");
  painter.end();
  window.hide();
  return picture.save(path);
}

// The main window as a download shows in it: 126 of 300 fragments.
void ShowDownloadUnderWay(MainWindow& window) {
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  QApplication application(argc, argv);
  LoadQtChineseTexts();
  const QDir folder(QString::fromLocal8Bit(argv[1]));

  MainWindow window{MainWindowActions{}};
  window.Edit(EditBox::kManifest)->setText("https://example.com/live/video/manifest.f4m");
  AboutWindow about;
  SnifferWindow sniffer;
  sniffer.findChild<QLineEdit*>("PageEdit")->setText("https://example.com/live/player.html");
  sniffer.findChild<QPlainTextEdit*>("PasteEdit")
      ->setPlainText("var player = { src: \"https://example.com/live/video/manifest.f4m\" };");
  sniffer.findChild<QPushButton*>("SearchTextButton")->click();

  bool saved = SavePicture(window, true, folder.filePath("main-window.png"));
  ShowDownloadUnderWay(window);
  saved = saved && SavePicture(window, true, folder.filePath("download-progress.png")) &&
          SavePicture(about, false, folder.filePath("about-window.png")) &&
          SavePicture(sniffer, true, folder.filePath("sniffing-tool.png"));
  return saved ? 0 : 1;
}
