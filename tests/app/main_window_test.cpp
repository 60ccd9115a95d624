// Quenlo's main window, start-up, closing and the shared operations, on the
// real window under the offscreen platform.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <optional>

#include "app/progress_view.h"
#include "app/qt/quenlo_app.h"
#include "app/ui_operations.h"
#include "app_test_support.h"
#include "util/ansi.h"
#include "util/folder_lookup.h"

namespace {

// Opens the real main window through AppTestWorld and checks it against fixed values: its frame,
// its layout, its keys, the poll timer, message boxes and the progress line. Each slot builds its
// own world and window, so nothing carries between slots except processes already running on the
// machine, which the closing tests look for and skip on. ShowWatcher is installed as an
// application-wide filter only around Open, so it records what start-up had done by the first
// Show. The two ANSI slots compare the window's Unicode text with the byte strings that
// GetStatusText and GetEditText return.
const QString kTool = QStringLiteral("工具.exe");

// Notes, at the window's first Show event, what start-up had done by then.
class ShowWatcher : public QObject {
 public:
  // Holds a reference to the world, so the watcher must be destroyed first; in the test it is
  // declared after the world, which gives that order.
  explicit ShowWatcher(const AppTestWorld& world) : world_(world) {}
  // Set on the first Show only, so a later Show cannot overwrite the values recorded at start-up.
  bool shown = false;
  std::string temp_dir_at_show;
  QList<qint64> tools_at_show;

 protected:
  // The filter sees every object's events, so it matches on the name "MainWindow"; it returns
  // false so that the Show still reaches the window.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->objectName() == "MainWindow" && !shown) {
      shown = true;
      temp_dir_at_show = world_.job_paths().TempDir();
      tools_at_show = PidsNamed(kTool);
    }
    return false;
  }

 private:
  const AppTestWorld& world_;
};

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void startUpRunsCreatedHandlerBeforeShowing();
  void windowFrameAndMenu();
  void controlsAsLaidOut();
  void statusTextIsAnsi();
  void editTextIsAnsi();
  void tabCyclesThroughSixStops();
  void closingKeys_data();
  void closingKeys();
  void closingEndsFirstToolAndPhp();
  void pollPeriod();
  void progressLineStaysPut();
  void pumpMessagesNeverWaits();
  void messageBoxLooks_data();
  void messageBoxLooks();
  void messageBoxIsTaskModal();
};

// Passes only if the temp folder was set and the tool was already running when the window first
// appeared, not merely some time after.
void MainWindowTest::startUpRunsCreatedHandlerBeforeShowing() {
  AppTestWorld world;
  QVERIFY(world.PlaceStandInTool());
  ShowWatcher watcher(world);
  // The filter is installed before Open, since the Show happens inside Open; it is removed right
  // after, because the watcher is a local that is gone when this slot returns.
  qApp->installEventFilter(&watcher);
  auto window = world.Open();
  qApp->removeEventFilter(&watcher);
  QVERIFY(window);

  QVERIFY(watcher.shown);
  QCOMPARE(watcher.temp_dir_at_show, GetSpecialFolder(kFolderTemp));
  const std::string& temp_dir = world.job_paths().TempDir();
  // The temp folder's path is expected to end in a backslash.
  QVERIFY(!temp_dir.empty() && temp_dir.back() == '\\');
  // Polled with QTRY because the tool may start after Open returns; exactly one instance must run.
  QTRY_COMPARE(world.ToolPids().size(), 1);
  // The pid now running must have been among those listed at Show time.
  QVERIFY2(watcher.tools_at_show.contains(world.ToolPids().first()),
           "the sniffing tool was not running yet when the window was shown");

  // The state of Running: nothing typed, ready, and no tick to come.
  QCOMPARE(GetEditText(EditBox::kManifest), "");
  QCOMPARE(GetEditText(EditBox::kFragment), "");
  // A period of 0 goes with a stopped timer.
  QCOMPARE(window->PollPeriod(), 0);
  QVERIFY(!window->PollTimer()->isActive());
}

void MainWindowTest::windowFrameAndMenu() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);

  QCOMPARE(window->windowTitle(), QStringLiteral("Quenlo V3.0 (测试版) by Zanth"));
  const Qt::WindowFlags flags = window->windowFlags();
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  QVERIFY(flags & Qt::WindowSystemMenuHint);
  QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  // Equal minimum and maximum sizes keep the window from being resized.
  QCOMPARE(window->minimumSize(), window->maximumSize());

  const int menu_height = window->menuBar()->height();
  QVERIFY(menu_height > 0);
  // Total height is the menu bar plus 214 for the central area plus 24 for the status bar; with a
  // 20-pixel menu bar that is 258.
  QCOMPARE(window->size(), QSize(585, menu_height + 214 + 24));
  QCOMPARE(window->centralWidget()->geometry(), QRect(0, menu_height, 585, 214));
  QCOMPARE(window->statusBar()->geometry(), QRect(0, menu_height + 214, 585, 24));
  QVERIFY(!window->statusBar()->isSizeGripEnabled());

  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QRect frame = window->frameGeometry();
  // Centred with integer division: on a 1920-pixel-wide screen with a 600-pixel frame, x is (1920
  // - 600) / 2 = 660.
  QCOMPARE(frame.x(), (screen.width() - frame.width()) / 2);
  QCOMPARE(frame.y(), (screen.height() - frame.height()) / 2);

  const QList<QAction*> menus = window->menuBar()->actions();
  // The only top-level entry in the menu bar is the help menu.
  QCOMPARE(menus.size(), 1);
  auto* help = window->findChild<QMenu*>("HelpMenu");
  QVERIFY(help);
  QCOMPARE(help->title(), QStringLiteral("帮助"));
  const QList<QAction*> items = help->actions();
  const QStringList names = {"InstructionsMenuItem", "SniffToolMenuItem", "AboutMenuItem"};
  const QStringList texts = {QStringLiteral("使用说明"), QStringLiteral("嗅探工具"),
                             QStringLiteral("关于")};
  QCOMPARE(items.size(), 3);
  // The items are checked in order, against the names and texts at the same index.
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(items[i]->objectName(), names[i]);
    QCOMPARE(items[i]->text(), texts[i]);
    QVERIFY(items[i]->isEnabled() && !items[i]->isCheckable() && items[i]->shortcut().isEmpty());
  }
}

void MainWindowTest::controlsAsLaidOut() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);

  const QColor blue(0, 136, 255), red(255, 0, 0);
  // In each row, fields that do not apply to that kind of control keep their default values.
  const struct {
    const char* name;
    QRect area;
    QString text;
    QColor colour;  // labels only
    Qt::Alignment alignment;
  } controls[] = {
      {"ManifestLabel", {8, 24, 72, 24}, QStringLiteral("manifest："), blue, Qt::AlignLeft},
      {"ManifestEdit", {88, 24, 456, 24}, "", {}, {}},
      {"MarkLabel", {552, 24, 16, 24}, "*", red, Qt::AlignHCenter},
      {"FragmentLabel", {8, 72, 72, 24}, QStringLiteral("fragment："), blue, Qt::AlignLeft},
      {"FragmentEdit", {88, 72, 456, 24}, "", {}, {}},
      {"StartNormalButton", {88, 136, 88, 40}, QStringLiteral("开始(普通)"), {}, {}},
      {"StartAdvancedButton", {240, 136, 88, 40}, QStringLiteral("开始(高级)"), {}, {}},
      {"StopButton", {376, 136, 64, 40}, QStringLiteral("终止"), {}, {}},
      {"ContactButton", {480, 136, 64, 40}, QStringLiteral("联系我"), {}, {}},
  };
  for (const auto& control : controls) {
    auto* widget = window->findChild<QWidget*>(control.name);
    QVERIFY2(widget, control.name);
    QCOMPARE(widget->parentWidget(), window->centralWidget());
    QCOMPARE(widget->geometry(), control.area);
    QVERIFY(widget->isVisible() && widget->isEnabled());
    // The widget's type decides which fields are checked; a control that is neither a label nor an
    // edit must be a push button, or QVERIFY2 fails with its name.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      QCOMPARE(label->text(), control.text);
      QCOMPARE(label->textFormat(), Qt::PlainText);
      // The row gives only the horizontal part of the alignment; vertical centring is expected on
      // every label.
      QCOMPARE(label->alignment(), control.alignment | Qt::AlignVCenter);
      QCOMPARE(label->palette().color(QPalette::WindowText), control.colour);
      QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      QVERIFY(edit->text().isEmpty() && edit->cursorPosition() == 0);
      QCOMPARE(edit->palette().color(QPalette::Text), QColor(64, 0, 128));
      QCOMPARE(edit->palette().color(QPalette::Base), QColor(255, 255, 255));
      QCOMPARE(edit->echoMode(), QLineEdit::Normal);
      QVERIFY(edit->maxLength() >= 0x7FFFFFFE);
    } else {
      auto* button = qobject_cast<QPushButton*>(widget);
      QVERIFY2(button, control.name);
      QCOMPARE(button->text(), control.text);
      QVERIFY(!button->isDefault() && !button->autoDefault());
    }
  }
  QVERIFY(window->findChild<QTimer*>("PollTimer"));
  // The red mark is seen: a glyph of several pixels each way, not a speck.
  auto* mark = window->findChild<QLabel*>("MarkLabel");
  // tightBoundingRect measures only the inked pixels of "*" in the label's font, not the line's
  // height.
  const QRect star = QFontMetrics(mark->font()).tightBoundingRect("*");
  QVERIFY2(star.width() >= 7 && star.height() >= 7,
           qPrintable(QString("%1 x %2").arg(star.width()).arg(star.height())));
  // The inked glyph, placed at the label's origin, must fit inside the label.
  QVERIFY(mark->rect().contains(QRect(QPoint(), star.size())));
}

void MainWindowTest::statusTextIsAnsi() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  // The field is found by name inside the status bar, not anywhere in the window.
  auto* field = window->findChild<QStatusBar*>("StatusBar")->findChild<QLabel*>("StatusField");
  QVERIFY(field);

  QCOMPARE(field->text(), QStringLiteral("就绪！"));
  // GetStatusText gives bytes, not Unicode, so it is compared with fixed bytes.
  QCOMPARE(GetStatusText(), std::string("\xBE\xCD\xD0\xF7\xA3\xA1"));

  SetStatusText(util::Ansi("正在下载……"));
  QCOMPARE(field->text(), QStringLiteral("正在下载……"));
  // An empty byte string leaves the field empty.
  SetStatusText("");
  QCOMPARE(field->text(), QString());
}

void MainWindowTest::editTextIsAnsi() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);

  // keyClicks types through real key events; ASCII passes through unchanged, so the bytes read
  // back equal the typed text.
  QTest::keyClicks(window->Edit(EditBox::kManifest), "http://a/b.f4m");
  // setText skips typing; GetEditText must still return the byte form of this Unicode text.
  window->Edit(EditBox::kFragment)->setText(QStringLiteral("片段"));
  QCOMPARE(GetEditText(EditBox::kManifest), std::string("http://a/b.f4m"));
  QCOMPARE(GetEditText(EditBox::kFragment), std::string("\xC6\xAC\xB6\xCE"));
}

void MainWindowTest::tabCyclesThroughSixStops() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);

  // The last stop wraps back to ManifestEdit, so six Tabs make one full cycle.
  const QStringList stops = {"FragmentEdit", "StartNormalButton", "StartAdvancedButton",
                             "StopButton",   "ContactButton",     "ManifestEdit"};
  window->Edit(EditBox::kManifest)->setFocus();
  // Polled because focus on the offscreen platform may only settle after events are processed.
  QTRY_COMPARE(QApplication::focusWidget()->objectName(), QString("ManifestEdit"));
  for (const QString& stop : stops) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), stop);
  }
  // Enter does nothing of its own: no box, the window stays.
  QTest::keyClick(window->Edit(EditBox::kManifest), Qt::Key_Return);
  QVERIFY(world.boxes.empty() && window->isVisible());
}

void MainWindowTest::closingKeys_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("closes");
  // Each row gives the widget to focus by its object name, the key, its modifiers, and whether the
  // window should close.
  QTest::newRow("Esc in an edit box") << "FragmentEdit" << int(Qt::Key_Escape) << 0 << true;
  QTest::newRow("Esc on a button") << "StopButton" << int(Qt::Key_Escape) << 0 << true;
  QTest::newRow("Alt+F4") << "ManifestEdit" << int(Qt::Key_F4) << int(Qt::AltModifier) << true;
  QTest::newRow("Shift+Esc") << "ManifestEdit" << int(Qt::Key_Escape) << int(Qt::ShiftModifier)
                             << false;
  QTest::newRow("Ctrl+Esc") << "ManifestEdit" << int(Qt::Key_Escape) << int(Qt::ControlModifier)
                            << false;
}

void MainWindowTest::closingKeys() {
  QFETCH(QString, focus);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(bool, closes);
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);

  // Closing ends the first 工具.exe and php.exe of the whole machine, and this
  // world starts neither: any that runs belongs to someone else. A key that
  // wrongly closed would end them too, so every row is guarded.
  if (!PidsNamed(kTool).isEmpty() || !PidsNamed("php.exe").isEmpty())
    QSKIP("another 工具.exe or php.exe runs here");
  // The row's name must match an objectName, or target is null.
  auto* target = window->findChild<QWidget*>(focus);
  target->setFocus();
  QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  // A key that closes the window leaves it hidden; a key that does not leaves it visible.
  QCOMPARE(window->isVisible(), !closes);
  QVERIFY(world.boxes.empty());
}

void MainWindowTest::closingEndsFirstToolAndPhp() {
  AppTestWorld world;
  QVERIFY(world.PlaceStandInTool());
  // A zero pid means php did not start.
  const qint64 php = world.StartPhp();
  QVERIFY(php);
  auto window = world.Open();
  QVERIFY(window);
  // Start-up already started one tool, so this second start makes two.
  QVERIFY(world.StartTool());
  QTRY_COMPARE(world.ToolPids().size(), 2);
  const QList<qint64> tools = world.ToolPids();
  // The first process listed is the one with the lower pid.
  const qint64 first = std::min(tools[0], tools[1]);
  const qint64 second = std::max(tools[0], tools[1]);

  // Closing ends the first of each name on the whole machine: only when all
  // are ours is that one of ours.
  if (PidsNamed(kTool).size() != 2 || PidsNamed("php.exe") != QList<qint64>{php})
    QSKIP("another 工具.exe or php.exe runs here");
  QTest::keyClick(window->Edit(EditBox::kManifest), Qt::Key_Escape);
  // Esc in an edit box closes the window without showing any box.
  QVERIFY(!window->isVisible());
  QVERIFY(world.boxes.empty());
  QTRY_VERIFY(!IsAlive(first));
  QTRY_VERIFY(!IsAlive(php));
  // Only the first tool is ended; the one with the higher pid outlives the close.
  QVERIFY(IsAlive(second));
}

void MainWindowTest::pollPeriod() {
  AppTestWorld world;
  QVERIFY(world.StartPhp());  // a download to watch, whatever the tick does
  auto window = world.Open();
  QVERIFY(window);
  TickCounter ticks(window.get());

  SetPollPeriod(100);
  QVERIFY(window->PollTimer()->isActive());
  QCOMPARE(window->PollTimer()->interval(), 100);
  // Asked again and again, well within each period: were the interval
  // restarted each time, no tick would ever come.
  QTimer again;
  QObject::connect(&again, &QTimer::timeout, [] { SetPollPeriod(100); });
  // Asking again every 10 ms stays well inside the 100 ms period.
  again.start(10);
  // At least two ticks must arrive within 10 s despite the repeated requests.
  QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 2, 10000);
  again.stop();

  // A negative period stops the timer, and the stored period reads back as 0.
  SetPollPeriod(-5);
  QVERIFY(!window->PollTimer()->isActive());
  QCOMPARE(window->PollPeriod(), 0);
  SetPollPeriod(0);
  QVERIFY(!window->PollTimer()->isActive());
  // The timer starts again after being stopped.
  SetPollPeriod(100);
  QVERIFY(window->PollTimer()->isActive());
}

void MainWindowTest::pumpMessagesNeverWaits() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);

  bool queued_ran = false;
  // A queued call waits in the event queue until something pumps it; PumpMessages must run it.
  QMetaObject::invokeMethod(
      window.get(), [&] { queued_ran = true; }, Qt::QueuedConnection);
  PumpMessages();
  QVERIFY(queued_ran);

  // Nothing pending but a timer an hour away: it returns without waiting.
  bool far_timer_fired = false;
  // If PumpMessages waited for the next event, these calls would block for an hour; two calls in a
  // row must both return at once.
  QTimer::singleShot(3600 * 1000, window.get(), [&] { far_timer_fired = true; });
  PumpMessages();
  PumpMessages();
  QVERIFY(!far_timer_fired);
}

void MainWindowTest::messageBoxLooks_data() {
  QTest::addColumn<int>("flags");
  QTest::addColumn<int>("icon");
  QTest::addColumn<QString>("title");
  // Each row gives the flags value, the icon expected for it, and the title passed in.
  QTest::newRow("stop") << 16 << int(QMessageBox::Critical) << "no";
  QTest::newRow("exclamation") << 48 << int(QMessageBox::Warning) << "ok";
  QTest::newRow("information") << 64 << int(QMessageBox::Information) << "sorry";
  // This row calls ShowMessage without a title, so the expected title is the default one.
  QTest::newRow("no title") << 64 << int(QMessageBox::Information) << QStringLiteral("信息：");
}

void MainWindowTest::messageBoxLooks() {
  QFETCH(int, flags);
  QFETCH(int, icon);
  QFETCH(QString, title);
  const std::string text = util::Ansi("下载失败！");
  bool inspected = false;
  // The first function shows the box; the second receives the modal widget while it is open. The
  // slot needs both ran and inspected to be true.
  const bool ran = RunWhileModal(
      [&] {
        if (QTest::currentDataTag() == QByteArray("no title")) {
          ShowMessage(text, flags);
        } else {
          ShowMessage(text, flags, title.toStdString());
        }
      },
      [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QCOMPARE(box->parentWidget(), nullptr);
        QCOMPARE(int(box->icon()), icon);
        QCOMPARE(box->windowTitle(), title);
        QCOMPARE(box->text(), QStringLiteral("下载失败！"));
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->standardButton(box->buttons().first()), QMessageBox::Ok);
        inspected = true;
        // Clicking Ok closes the box so that ShowMessage can return.
        box->button(QMessageBox::Ok)->click();
      });
  QVERIFY(ran && inspected);
}

void MainWindowTest::messageBoxIsTaskModal() {
  AppTestWorld world;
  QVERIFY(world.StartPhp());  // a download to watch, whatever the tick does
  auto window = world.Open();
  QVERIFY(window);
  auto* advanced = window->findChild<QPushButton*>("StartAdvancedButton");
  advanced->setFocus();
  TickCounter ticks(window.get());
  SetPollPeriod(100);

  bool checked = false;
  world.inside_box = [&] {
    // Cleared first, so a second box, should one appear, would not run this check again.
    world.inside_box = nullptr;  // only the first box
    // The main window is disabled while the box is open.
    QVERIFY(!window->isEnabled());
    const int before = ticks.count();
    // The poll timer must keep ticking during the box's modal loop.
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= before + 2, 10000);
    // The button would show a second box if the click reached it.
    QTest::mouseClick(advanced, Qt::LeftButton);
    // Esc sent to the disabled window must not close it.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QCOMPARE(world.boxes.size(), size_t(1));
    QVERIFY(window->isVisible());
    checked = true;
  };
  ShowMessage("done", kIconInformation, "ok");
  QVERIFY(checked);
  QCOMPARE(world.boxes.size(), size_t(1));
  // Once the box closes, the window is enabled again and focus goes back to the button that held
  // it before.
  QVERIFY(window->isEnabled());
  QTRY_COMPARE(QApplication::focusWidget(), advanced);
}

// As the figures grow, the bar beside them stays where it is, and the
// figures stay whole, off the window's edge.
void MainWindowTest::progressLineStaysPut() {
  AppTestWorld world;
  auto window = world.Open();
  QVERIFY(window);
  auto* bar = window->findChild<QWidget*>("ProgressBar");
  auto* figures = window->findChild<QLabel*>("ProgressFigures");
  QVERIFY(bar && figures);
  // Three figure texts of growing length, each checked against the same bar position.
  const char* texts[] = {"0/0 片段  0 KB  0 KB/s  剩余 --:--",
                         "1234/2345 片段  812.7 MB  12.4 MB/s  剩余 1:02:03",
                         "已录制 1:02:03  2345 片段  812.7 MB  12.4 MB/s"};
  // Holds the bar's geometry from the first text; the later texts must match it.
  std::optional<QRect> first;
  for (const char* text : texts) {
    ProgressView view;
    view.percent = 50;
    view.bar_text = "50%";
    view.figures = util::Ansi(text);
    SetProgressDisplay(&view);
    // Lets the layout apply the new text before geometries are read.
    QApplication::processEvents();
    QTRY_VERIFY(bar->isVisible());
    QTRY_VERIFY(figures->geometry().isValid());
    if (!first) first = bar->geometry();
    QCOMPARE(bar->geometry(), *first);
    // The label's content area, mapped into the window's coordinates.
    const QRect text_room =
        figures->contentsRect().translated(figures->mapTo(window.get(), QPoint()));
    // The text's full width fits the content area, so none of it is cut off.
    QVERIFY2(figures->fontMetrics().horizontalAdvance(figures->text()) <= text_room.width(), text);
    // At least 4 pixels are kept free at the right: with a width of 585, the right edge may be at
    // most 580.
    QVERIFY2(text_room.right() <= window->width() - 1 - 4, text);
  }
  SetProgressDisplay(nullptr);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
