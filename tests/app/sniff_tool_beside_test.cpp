// The sniffing tool that Quenlo starts with itself opens beside the main
// window, on its screen, and does not ask for the focus; one asked for from
// the menu opens beside it too, in front. Quenlo's side is real (the
// started stand-in reports what it was told); the tool's window is the real
// one, placed by the same call that the tool's start makes.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include "app_test_support.h"
#include "sniffer_window.h"
#include "window_placement.h"

class SniffToolBesideTest : public QObject {
  Q_OBJECT

 private slots:
  void opensBesideWithoutTakingTheFocus();
  void fromTheMenuBesideAndInFront();
};

namespace {

// What the last stand-in tool was told: the main window's place, and whether
// to come to the front.
struct Told {
  std::optional<MainWindowPlace> main;
  bool in_front = false;
};

Told ToolWasTold(const AppTestWorld& world) {
  QFile told(world.Path("tool_main_window.txt"));
  if (!told.open(QIODevice::ReadOnly)) return {};
  const QList<QByteArray> lines = told.readAll().split('\n');
  qputenv(kMainWindowVariable, lines.value(0));
  Told result{MainWindowFromEnvironment(), lines.value(1) == "1"};
  qunsetenv(kMainWindowVariable);
  return result;
}

QString Describe(const QRect& r) {
  return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

void SniffToolBesideTest::opensBesideWithoutTakingTheFocus() {
  AppTestWorld world;
  QVERIFY(world.PlaceStandInTool());
  auto window = world.Open();
  QVERIFY(window);
  QTRY_COMPARE(world.ToolPids().size(), 1);
  const Told told = ToolWasTold(world);
  QVERIFY2(told.main, "the tool was not told where the main window is");
  QVERIFY(!told.in_front);
  const std::optional<MainWindowPlace> main = told.main;
  QCOMPARE(main->menu_height, window->menuBar()->geometry().height());
  // Only the start-up's tool is told: one from the menu comes to the front.
  QVERIFY(qEnvironmentVariableIsEmpty(kMainWindowVariable));

  // Quenlo's own start leaves its window active.
  QVERIFY(window->isActiveWindow());
  QVERIFY(QApplication::focusWidget() && window->isAncestorOf(QApplication::focusWidget()));

  SnifferWindow sniffer;
  ShowBeside(&sniffer, *main, false);
  QVERIFY(QTest::qWaitForWindowExposed(&sniffer));
  const QRect main_frame = window->frameGeometry();
  const QRect tool_frame = sniffer.frameGeometry();
  QVERIFY2(!tool_frame.intersects(main_frame),
           qPrintable("tool " + Describe(tool_frame) + " over main " + Describe(main_frame)));
  QScreen* screen = window->screen();
  QVERIFY(screen->availableGeometry().contains(tool_frame));
  QCOMPARE(sniffer.screen(), screen);

  // The tool lives in a process of its own, so the focus is the window
  // manager's to give: the tool asks it not to (on X11, a user time of 0).
  // The offscreen platform focuses every window it shows, so that request is
  // what can be seen here.
  QVERIFY(sniffer.testAttribute(Qt::WA_ShowWithoutActivating));
}

void SniffToolBesideTest::fromTheMenuBesideAndInFront() {
  AppTestWorld world;
  QVERIFY(world.PlaceStandInTool());
  auto window = world.Open();
  QVERIFY(window);
  QTRY_COMPARE(world.ToolPids().size(), 1);
  QFile::remove(world.Path("tool_main_window.txt"));
  QAction* item = window->findChild<QAction*>("SniffToolMenuItem");
  QVERIFY(item);
  item->trigger();
  QTRY_COMPARE(world.ToolPids().size(), 2);
  const Told told = ToolWasTold(world);
  QVERIFY2(told.main, "the tool from the menu was not told where the main window is");
  QVERIFY(told.in_front);
  QCOMPARE(told.main->frame, window->geometry());
  // Told only while it starts.
  QVERIFY(qEnvironmentVariableIsEmpty(kToolInFrontVariable));
  QVERIFY(qEnvironmentVariableIsEmpty(kMainWindowVariable));
}

QTEST_MAIN(SniffToolBesideTest)
#include "sniff_tool_beside_test.moc"
