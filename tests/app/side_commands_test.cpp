// The Help menu, the About window and the side buttons, on the real windows
// under the offscreen platform.
#include "app/side_commands.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "app/qt/qt_text.h"
#include "app/ui_operations.h"
#include "app_test_support.h"
#include "util/ansi.h"
#include "util/folder_lookup.h"
#include "util/program_location.h"

namespace {

// Looks the action up only among the children of the QMenu named HelpMenu, so it finds the Help
// menu's own item even if another object holds an action of the same name.
QAction* MenuItem(MainWindow* window, const char* name) {
  return window->findChild<QMenu*>("HelpMenu")->findChild<QAction*>(name);
}

QPushButton* Button(MainWindow* window, const char* name) {
  return window->findChild<QPushButton*>(name);
}

// Adds the bool result of each name comparison as 0 or 1; topLevelWidgets also lists hidden
// windows, so a count of 0 means no window of that name is left at all, not merely that none is
// shown.
int CountWindowsNamed(const QString& name) {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) count += widget->objectName() == name;
  return count;
}

}  // namespace

class SideCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void aboutWindow_data();
  void aboutWindow();
  void startAdvancedOnlySaysSorry_data();
  void startAdvancedOnlySaysSorry();
  void fragmentEditChangesNoCommand();
  void instructionsMissingChangesNothing();
  void instructionsOpen();
  void instructionsNotOpened_data();
  void instructionsNotOpened();
  void sniffToolStartsOneMoreEachTime();
};

// Three ways to close the About window. The row with the main window moved to (190, 140) shows
// that the About window centres on the screen whatever its parent's place.
void SideCommandsTest::aboutWindow_data() {
  QTest::addColumn<QPoint>("main_at");
  QTest::addColumn<QString>("closed_by");
  QTest::newRow("closed by Esc, main window in the corner") << QPoint(0, 0) << "Esc";
  QTest::newRow("closed by its button, main window moved") << QPoint(190, 140) << "button";
  QTest::newRow("closed by Enter") << QPoint(0, 0) << "Enter";
}

void SideCommandsTest::aboutWindow() {
  QFETCH(QPoint, main_at);
  QFETCH(QString, closed_by);
  AppTestWorld world;
  QVERIFY(world.StartPhp());  // a download to watch, whatever the tick does
  auto window = world.Open();
  QVERIFY(window);
  window->move(main_at);
  // Ticks are counted from here on, so the check inside the modal window measures polling that
  // goes on while the About window is up.
  TickCounter ticks(window.get());
  SetPollPeriod(100);

  bool checked = false;
  // A failing QCOMPARE inside the lambda returns only from the lambda, so checked is set only when
  // every check in it passed; ran && checked then proves the whole check ran, not just that the
  // window opened.
  const bool ran = RunWhileModal(
      [&] { MenuItem(window.get(), "AboutMenuItem")->trigger(); },
      [&](QWidget* about) {
        QCOMPARE(about->objectName(), QString("AboutWindow"));
        QCOMPARE(about->windowTitle(), QStringLiteral("关于"));
        QCOMPARE(about->size(), QSize(302, 185));
        // Equal minimum and maximum sizes make the window fixed in size.
        QCOMPARE(about->minimumSize(), about->maximumSize());
        QCOMPARE(about->parentWidget(), nullptr);
        const Qt::WindowFlags flags = about->windowFlags();
        QCOMPARE(about->windowType(), Qt::Tool);  // no taskbar button
        QVERIFY(!(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // Centring uses the frame and integer division: on an 800x600 screen a 302x185 frame must
        // sit at ((800-302)/2, (600-185)/2) = (249, 207).
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect frame = about->frameGeometry();
        QCOMPARE(frame.topLeft(), QPoint((screen.width() - frame.width()) / 2,
                                         (screen.height() - frame.height()) / 2));

        // Each label's expected geometry, text, text colour and alignment, checked in one loop
        // below.
        const struct {
          const char* name;
          QRect area;
          QString text;
          QColor colour;
        } labels[] = {
            {"AboutProductLabel", {58, 16, 185, 40}, "Quenlo V3.0", QColor(144, 0, 255)},
            // No contact.ini beside the tests: the line names the version.
            {"AboutContactLabel", {95, 96, 112, 32}, "版本 3.0 测试版", QColor(255, 0, 0)},
        };
        for (const auto& expected : labels) {
          auto* label = about->findChild<QLabel*>(expected.name);
          // The failure message names the label that was not found.
          QVERIFY2(label, expected.name);
          QCOMPARE(label->geometry(), expected.area);
          QCOMPARE(label->text(), expected.text);
          QCOMPARE(label->palette().color(QPalette::WindowText), expected.colour);
          QCOMPARE(label->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
          QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        }
        const QFont product = about->findChild<QLabel*>("AboutProductLabel")->font();
        QCOMPARE(product.families().value(0), QStringLiteral("微软雅黑"));
        QCOMPARE(product.pixelSize(), 18);
        QCOMPARE(product.weight(), QFont::Normal);
        QVERIFY(!product.italic() && !product.underline() && !product.strikeOut());

        auto* ok = about->findChild<QPushButton*>("AboutOkButton");
        QVERIFY(ok);
        QCOMPARE(ok->geometry(), QRect(106, 136, 89, 32));
        QCOMPARE(ok->text(), QStringLiteral("知道了"));
        QVERIFY(!ok->isDefault() && !ok->autoDefault());
        // QTRY_COMPARE, because the focus reaches the button only once the event loop has shown
        // and activated the window.
        QTRY_COMPARE(QApplication::focusWidget(), ok);
        QTest::keyClick(ok, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ok);  // the only tab stop

        // The main window takes nothing, but its ticks go on.
        QVERIFY(!window->isEnabled());
        // The main window is disabled, yet its count must still grow by at least two within 10 s,
        // and a click on its button must show no box.
        const int before = ticks.count();
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= before + 2, 10000);
        QTest::mouseClick(Button(window.get(), "StartAdvancedButton"), Qt::LeftButton);
        QVERIFY(world.boxes.empty());

        // A click closes the window through a queued close, so it must still be visible right
        // after; Esc and Enter are sent to the button itself.
        if (closed_by == "button") {
          QTest::mouseClick(ok, Qt::LeftButton);
          // The close is queued: the click has returned, the window is still up.
          QVERIFY(about->isVisible());
        } else {
          QTest::keyClick(ok, closed_by == "Enter" ? Qt::Key_Enter : Qt::Key_Escape);
        }
        // Waits for the queued close, or the key's close, to be processed.
        QTRY_VERIFY(!about->isVisible());
        checked = true;
      });
  QVERIFY(ran && checked);
  // After the modal run, no top-level window named AboutWindow remains, the main window takes
  // input again and its poll timer still runs.
  QCOMPARE(CountWindowsNamed("AboutWindow"), 0);
  QVERIFY(window->isEnabled());
  QVERIFY(window->PollTimer()->isActive());
}

// Both edit boxes get the same text. The rows vary whether the boxes are empty or filled, and
// whether the button is pressed by a click or by Enter.
void SideCommandsTest::startAdvancedOnlySaysSorry_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("by_enter");  // on the focused button, else a click
  QTest::newRow("edit boxes empty") << "" << false;
  QTest::newRow("edit boxes full") << "http://127.0.0.1:8/live/manifest.f4m" << false;
  QTest::newRow("Enter on the focused button") << "" << true;
}

void SideCommandsTest::startAdvancedOnlySaysSorry() {
  QFETCH(QString, text);
  QFETCH(bool, by_enter);
  AppTestWorld world;
  // StartPhp returns a pid, and 0 on failure; the same pid is checked at the end to be still
  // alive.
  const qint64 php = world.StartPhp();
  QVERIFY(php);
  auto window = world.Open();
  QVERIFY(window);
  window->Edit(EditBox::kManifest)->setText(text);
  window->Edit(EditBox::kFragment)->setText(text);
  // A download being watched.
  SetStatusText(util::Ansi("正在下载"));
  SetPollPeriod(100);
  TickCounter ticks(window.get());

  QPushButton* button = Button(window.get(), "StartAdvancedButton");
  // The focus is set first, so that Return goes to the button.
  if (by_enter) {
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
  } else {
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // Exactly one box, with fixed text, flags and title, is the command's whole effect.
  QCOMPARE(world.boxes.size(), size_t(1));
  QCOMPARE(world.boxes[0].text, util::Ansi("此功能暂不开放！"));
  QCOMPARE(world.boxes[0].flags, 64);
  QCOMPARE(world.boxes[0].title, std::string("sorry"));

  // Nothing else changes: the edit texts, the status, the poll period of 100, the ticks and the
  // php process all stay as they were.
  QCOMPARE(window->Edit(EditBox::kManifest)->text(), text);
  QCOMPARE(window->Edit(EditBox::kFragment)->text(), text);
  QCOMPARE(GetStatusText(), util::Ansi("正在下载"));
  QCOMPARE(window->PollPeriod(), 100);
  QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 2, 10000);
  QVERIFY(IsAlive(php));
}

void SideCommandsTest::fragmentEditChangesNoCommand() {
  // Each command gives the same boxes and status whatever FragmentEdit holds,
  // even a manifest address that ManifestEdit lacks.
  for (const char* button : {"StartNormalButton", "StartAdvancedButton"}) {
    // Each button runs twice, each time in a fresh world so that no box of the first run carries
    // into the second. Each outcome joins the status, the poll period and every box's text and
    // title with "|", and both runs must give equal strings.
    std::vector<std::string> outcomes;
    for (const QString& fragment : {QString(), QString("http://127.0.0.1:8/a/manifest.f4m")}) {
      AppTestWorld world;
      auto window = world.Open();
      QVERIFY(window);
      window->Edit(EditBox::kFragment)->setText(fragment);
      QTest::mouseClick(Button(window.get(), button), Qt::LeftButton);
      std::string outcome = GetStatusText() + "|" + std::to_string(window->PollPeriod());
      for (const auto& box : world.boxes) outcome += "|" + box.text + "|" + box.title;
      outcomes.push_back(outcome);
    }
    QCOMPARE(outcomes[1], outcomes[0]);
  }
}

void SideCommandsTest::instructionsMissingChangesNothing() {
  AppTestWorld world;
  QVERIFY(world.PlaceStandInTool());  // so that start-up opens nothing else
  auto window = world.Open();
  QVERIFY(window);
  // Waits for the start-up's tool to be running, so that its start does not fall within the checks
  // below.
  QTRY_COMPARE(world.ToolPids().size(), 1);
  // Hidden entries are listed too, so any file that the command leaves in the current folder, even
  // a dot file, changes the list.
  const QStringList files_before = QDir::current().entryList(QDir::AllEntries | QDir::Hidden);

  MenuItem(window.get(), "InstructionsMenuItem")->trigger();
  QVERIFY(world.boxes.empty());
  // An opener would have been started within the command: once none runs,
  // the record is complete.
  QTRY_VERIFY(PidsNamed("xdg-open").isEmpty());
  // A missing file never reaches the desktop's opener, which could answer
  // with an error window.
  QCOMPARE(world.OpenedTargets(), QStringList());
  QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::Hidden), files_before);
  // The window is left as it was after start-up: ready status, enabled and active, and polling off
  // (period 0).
  QCOMPARE(GetStatusText(), util::Ansi("就绪！"));
  QVERIFY(window->isEnabled() && window->isActiveWindow());
  QCOMPARE(window->PollPeriod(), 0);
}

// ContactButton's openings: tests/app/maker_contact_test.cpp, beside its contact.ini.
void SideCommandsTest::instructionsOpen() {
  AppTestWorld world;
  QVERIFY(world.PlaceStandInTool());  // so that start-up opens nothing else
  QVERIFY(world.PlaceInstructions());
  auto window = world.Open();
  QVERIFY(window);

  MenuItem(window.get(), "InstructionsMenuItem")->trigger();
  // Waits until exactly one target has been handed to the opener.
  QTRY_COMPARE(world.OpenedTargets().size(), 1);
  // On failure the message shows the target that was opened instead.
  QVERIFY2(world.OpenedTargets()[0].endsWith(QStringLiteral("使用说明.txt")),
           qPrintable(world.OpenedTargets()[0]));
  QVERIFY(world.boxes.empty());
}

void SideCommandsTest::instructionsNotOpened_data() {
  QTest::addColumn<bool>("opener_on_path");
  // Either the opener runs but is set to exit with 3, or it is removed from the world altogether.
  QTest::newRow("the opener finds no program") << true;
  QTest::newRow("no opener at all") << false;
}

// Nothing opens the instructions: the status bar says where they are.
void SideCommandsTest::instructionsNotOpened() {
  QFETCH(bool, opener_on_path);
  AppTestWorld world;
  QVERIFY(world.PlaceStandInTool());  // so that start-up opens nothing else
  QVERIFY(world.PlaceInstructions());
  auto window = world.Open();
  QVERIFY(window);
  QTRY_COMPARE(world.ToolPids().size(), 1);
  if (opener_on_path)
    world.SetOpenerExit(3);
  else
    QVERIFY(world.RemoveOpener());

  MenuItem(window.get(), "InstructionsMenuItem")->trigger();
  // Built from the run directory joined with a backslash and the file name, then passed through
  // ToDisplayPath; the check after it makes sure the file name survives that conversion.
  const std::string expected = InstructionsNotOpenedStatusText(
      ToDisplayPath(GetRunDirectory() + "\\" + util::Ansi("使用说明.txt")));
  QTRY_COMPARE(GetStatusText(), expected);
  QVERIFY(FromAnsi(expected).endsWith(QStringLiteral("使用说明.txt")));
  // The opener is recorded as reached only when it exists; in both rows no box is shown.
  QCOMPARE(world.OpenedTargets().size(), opener_on_path ? 1 : 0);
  QVERIFY(world.boxes.empty());
}

void SideCommandsTest::sniffToolStartsOneMoreEachTime() {
  AppTestWorld world;
  QVERIFY(world.PlaceStandInTool());
  auto window = world.Open();
  QVERIFY(window);
  QTRY_COMPARE(world.ToolPids().size(), 1);  // the one of start-up

  MenuItem(window.get(), "SniffToolMenuItem")->trigger();
  MenuItem(window.get(), "SniffToolMenuItem")->trigger();
  // Start-up's tool plus one for each of the two triggers gives 3.
  QTRY_COMPARE(world.ToolPids().size(), 3);
  QList<qint64> tools = world.ToolPids();
  // Sorted in ascending order, so tools[0] is the lowest pid, the one expected to end when the
  // window closes.
  std::sort(tools.begin(), tools.end());
  for (qint64 pid : tools) QVERIFY(IsAlive(pid));

  // Closing ends the first 工具.exe of the whole machine: only when all are
  // ours is that one of ours.
  if (PidsNamed(QStringLiteral("工具.exe")).size() != 3) QSKIP("another 工具.exe runs here");
  window->close();
  QTRY_VERIFY(!IsAlive(tools[0]));
  // The two tools started from the menu outlive the window.
  QVERIFY(IsAlive(tools[1]) && IsAlive(tools[2]));
}

QTEST_MAIN(SideCommandsTest)
#include "side_commands_test.moc"
