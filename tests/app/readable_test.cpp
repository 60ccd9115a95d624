// What a newcomer reads: every character of every text that Quenlo and its
// sniffing tool show has a glyph in the font that draws it, and the boxes'
// button is Chinese whatever the locale.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include "app/maker_contact.h"
#include "app/qt/qt_translation.h"
#include "app/side_commands.h"
#include "app/ui_operations.h"
#include "app_test_support.h"
#include "sniffer_window.h"
#include "util/ansi.h"
#include "util/program_location.h"

namespace {

// A text and the font it is drawn in, with where it comes from.
struct Shown {
  QString text;
  QFont font;
  QString where;
};

// Every text that the window and its children show, each with its font.
QList<Shown> TextsOf(QWidget* window) {
  QList<Shown> texts{{window->windowTitle(), window->font(), window->objectName() + " title"}};
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  widgets.prepend(window);
  for (QWidget* widget : widgets) {
    const QString where =
        widget->objectName().isEmpty() ? widget->metaObject()->className() : widget->objectName();
    auto add = [&](const QString& text) { texts.append({text, widget->font(), where}); };
    if (auto* label = qobject_cast<QLabel*>(widget)) add(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) add(button->text());
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) add(edit->placeholderText());
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) add(edit->placeholderText());
    if (auto* menu = qobject_cast<QMenu*>(widget)) add(menu->title());
    if (auto* table = qobject_cast<QTableWidget*>(widget)) {
      for (int column = 0; column < table->columnCount(); ++column) {
        if (QTableWidgetItem* item = table->horizontalHeaderItem(column)) add(item->text());
      }
    }
    for (QAction* action : widget->actions()) add(action->text());
  }
  return texts;
}

// The string literals with non-ASCII text in the sources of a folder: the
// status lines and box texts that no window holds until a command shows them.
QStringList SourceTexts(const QString& folder) {
  static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\n]|\\\\.)*)\""));
  QStringList texts;
  QDirIterator files(folder, {"*.cpp", "*.h"}, QDir::Files);
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString source = QString::fromUtf8(file.readAll());
    for (const QRegularExpressionMatch& match : literal.globalMatch(source)) {
      const QString text = match.captured(1);
      for (QChar c : text) {
        if (c.unicode() > 0x7f) {
          texts.append(text);
          break;
        }
      }
    }
  }
  return texts;
}

// The characters of the texts that the font has no glyph for, as "where: c".
QStringList Missing(const QList<Shown>& texts) {
  QStringList missing;
  for (const Shown& shown : texts) {
    const QFontMetrics metrics(shown.font);
    for (uint c : shown.text.toUcs4()) {
      if (QChar::isSpace(c) || metrics.inFontUcs4(c)) continue;
      missing.append(shown.where + ": " + QString::fromUcs4(reinterpret_cast<char32_t*>(&c), 1));
    }
  }
  missing.removeDuplicates();
  return missing;
}

// The modal window that open() brings up, read while it is open.
QList<Shown> TextsWhileModal(const std::function<void()>& open) {
  QList<Shown> texts;
  RunWhileModal(open, [&texts](QWidget* modal) { texts = TextsOf(modal); });
  return texts;
}

}  // namespace

class ReadableTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void everyCharacterHasAGlyph();
  void boxButtonIsChinese();
};

void ReadableTest::initTestCase() {
  // The test runs in the C locale: the texts must not depend on the user's.
  QVERIFY(LoadQtChineseTexts());
}

void ReadableTest::everyCharacterHasAGlyph() {
  AppTestWorld world;
  QVERIFY(world.PlaceStandInTool());
  auto window = world.Open();
  QVERIFY(window);

  QList<Shown> texts = TextsOf(window.get());
  texts += TextsWhileModal([] { AboutCommand(); });
  SetMessageHook(nullptr);  // a real box, to read its button
  texts += TextsWhileModal([] { ShowMessage(util::Ansi("下载成功!"), kIconInformation, "ok"); });
  SnifferWindow sniffer;
  texts += TextsOf(&sniffer);
  for (const QString& folder : {QStringLiteral("app"), QStringLiteral("tools/sniffer")}) {
    for (const QString& text : SourceTexts(QUENLO_SOURCE_DIR "/" + folder))
      texts.append({text, QApplication::font(), folder});
  }
  // The walk reached the Chinese texts of every window.
  const QString all = [&texts] {
    QString joined;
    for (const Shown& shown : texts) joined += shown.text;
    return joined;
  }();
  for (const char* sample : {"开始(普通)", "知道了", "确定", "从文字中查找", "下载失败!"})
    QVERIFY2(all.contains(QString::fromUtf8(sample)), sample);

  const QStringList missing = Missing(texts);
  QVERIFY2(missing.isEmpty(), qPrintable("no glyph for " + missing.join(", ")));
}

void ReadableTest::boxButtonIsChinese() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  SetMessageHook(nullptr);
  QString button_text;
  const bool ran =
      RunWhileModal([] { ShowMessage(util::Ansi("此功能暂不开放！"), kIconInformation, "sorry"); },
                    [&button_text](QWidget* modal) {
                      auto* box = qobject_cast<QMessageBox*>(modal);
                      QVERIFY(box && box->button(QMessageBox::Ok));
                      button_text = box->button(QMessageBox::Ok)->text();
                    });
  QVERIFY(ran);
  QCOMPARE(button_text, QStringLiteral("确定"));
}

QTEST_MAIN(ReadableTest)
#include "readable_test.moc"
