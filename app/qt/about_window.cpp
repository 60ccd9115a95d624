#include "app/qt/about_window.h"

#include <QLabel>
#include <QPushButton>

#include "app/maker_contact.h"
#include "app/qt/other_windows_disabled.h"
#include "app/qt/qt_text.h"
#include "app/qt/window_helpers.h"
#include "app/side_commands.h"

namespace {

QFont ProductFont() {
  // Where the face is missing, the families that follow and then the style
  // hint lead font matching to the system's CJK sans face.
  QFont font;
  font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                    QStringLiteral("Noto Sans CJK SC")});
  font.setStyleHint(QFont::SansSerif, QFont::PreferQuality);
  font.setPixelSize(18);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

}  // namespace

AboutWindow::AboutWindow()
    : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("AboutWindow");
  setWindowTitle(QStringLiteral("关于"));
  setFixedSize(302, 185);
  UseButtonFace(this);

  QLabel* product = AddLabel(this, "AboutProductLabel", QStringLiteral("Quenlo V3.0"),
                             {58, 16, 185, 40}, QColor(144, 0, 255), Qt::AlignHCenter);
  product->setFont(ProductFont());
  // Without the distributor's details the line names the version, so no
  // made-up contact reaches the user.
  const std::string number = ReadMakerContact().number;
  AddLabel(this, "AboutContactLabel",
           number.empty() ? QStringLiteral("版本 3.0 测试版") : FromAnsi(number), {95, 96, 112, 32},
           QColor(255, 0, 0), Qt::AlignHCenter);
  QPushButton* ok = AddButton(this, "AboutOkButton", QStringLiteral("知道了"), {106, 136, 89, 32});
  connect(ok, &QPushButton::clicked, this,
          [this] { QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection); });

  CentreOnScreen(this);
}

// The About command shows this window, so it is built with the windows.
void AboutCommand() {
  AboutWindow about;
  OtherWindowsDisabled disabled(&about);
  about.exec();
}
