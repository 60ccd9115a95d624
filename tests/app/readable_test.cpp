// What a newcomer reads: every character of every text that Quenlo and its
// sniffing tool show has a glyph in the font that draws it, the boxes'
// button is Chinese whatever the locale, and no made-up contact detail is
// shown while the distributor has filled in none.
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
#include "app/qt/qt_text.h"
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
  void contact_data();
  void contact();
};

void ReadableTest::initTestCase() {
  // The test program's folder is the program's folder, where contact.ini is
  // looked for; without this it would be the file system's root.
  InitProgramLocation();
  QVERIFY(!GetRunDirectory().empty());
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

void ReadableTest::contact_data() {
  QTest::addColumn<QByteArray>("file");  // contact.ini's content; "-" for no file
  QTest::addColumn<QString>("about_line");
  QTest::addColumn<QString>("opened");   // the end of what ContactButton opens
  QTest::addColumn<int>("opener_exit");  // how the desktop's opener ends
  QTest::addColumn<QString>("status");   // the status bar's text after it ended

  const QString version = QStringLiteral("版本 3.0 测试版");
  const QString instructions = QStringLiteral("使用说明.txt");
  const QString ready = QStringLiteral("就绪！");
  const QByteArray filled("[contact]\nnumber=QQ 10001\npage=https://q.example/me\n");
  const QString page = QStringLiteral("https://q.example/me");
  QTest::newRow("no file") << QByteArray("-") << version << instructions << 0 << ready;
  QTest::newRow("empty file") << QByteArray() << version << instructions << 0 << ready;
  QTest::newRow("not a web address") << QByteArray("[contact]\nnumber=\npage=/usr/bin/xterm\n")
                                     << version << instructions << 0 << ready;
  QTest::newRow("filled in") << filled << QStringLiteral("QQ 10001") << page << 0 << ready;
  QTest::newRow("filled in, no browser") << filled << QStringLiteral("QQ 10001") << page << 3
                                         << FromAnsi(PageNotOpenedStatusText(ToAnsi(page)));
}

void ReadableTest::contact() {
  QFETCH(QByteArray, file);
  QFETCH(QString, about_line);
  QFETCH(QString, opened);
  QFETCH(int, opener_exit);
  QFETCH(QString, status);
  AppTestWorld world;
  QVERIFY(world.PlaceStandInTool());  // so that start-up opens nothing else
  QFile instructions(world.Path(QStringLiteral("使用说明.txt")));
  QVERIFY(instructions.open(QIODevice::WriteOnly));
  instructions.close();
  // Beside the program: the test program's own folder, which no other test shares.
  const QString ini = NativePath(GetRunDirectory()) + '/' + kMakerContactFile;
  QFile::remove(ini);
  if (file != "-") {
    QFile settings(ini);
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(file);
  }
  auto window = world.Open();
  QVERIFY(window);
  world.SetOpenerExit(opener_exit);

  QString line;
  RunWhileModal(
      [] { AboutCommand(); },
      [&line](QWidget* about) { line = about->findChild<QLabel*>("AboutContactLabel")->text(); });
  QCOMPARE(line, about_line);
  QTest::mouseClick(window->findChild<QPushButton*>("ContactButton"), Qt::LeftButton);
  QTRY_COMPARE(world.OpenedTargets().size(), 1);
  QVERIFY2(world.OpenedTargets()[0].endsWith(opened), qPrintable(world.OpenedTargets()[0]));
  QTRY_VERIFY(PidsNamed("xdg-open").isEmpty());
  QTRY_COMPARE(FromAnsi(GetStatusText()), status);
  QFile::remove(ini);
}

QTEST_MAIN(ReadableTest)
#include "readable_test.moc"
