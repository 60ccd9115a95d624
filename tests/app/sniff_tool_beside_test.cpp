// The sniffing tool that Quenlo starts with itself opens beside the main
// window, on its screen, and does not ask for the focus. Quenlo's side is real (the
// started stand-in reports what it was told); the tool's window is the real
// one, placed by the same call that the tool's start makes.
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTest>

#include "app_test_support.h"
#include "sniffer_window.h"
#include "window_placement.h"

class SniffToolBesideTest : public QObject {
  Q_OBJECT

 private slots:
  void opensBesideWithoutTakingTheFocus();
};

void SniffToolBesideTest::opensBesideWithoutTakingTheFocus() {
  AppTestWorld world;
  QVERIFY(world.PlaceStandInTool());
  auto window = world.Open();
  QVERIFY(window);
  QTRY_COMPARE(world.ToolPids().size(), 1);
  QFile told(world.Path("tool_main_window.txt"));
  QVERIFY(told.open(QIODevice::ReadOnly));
  qputenv(kMainWindowVariable, told.readAll());
  const std::optional<QRect> main = MainWindowFromEnvironment();
  qunsetenv(kMainWindowVariable);
  QVERIFY2(main, "the tool was not told where the main window is");
  // Only the start-up's tool is told: one from the menu comes to the front.
  QVERIFY(qEnvironmentVariableIsEmpty(kMainWindowVariable));

  // Quenlo's own start leaves its window active.
  QVERIFY(window->isActiveWindow());
  QVERIFY(QApplication::focusWidget() && window->isAncestorOf(QApplication::focusWidget()));

  SnifferWindow sniffer;
  ShowBeside(&sniffer, *main);
  QVERIFY(QTest::qWaitForWindowExposed(&sniffer));
  const QRect main_frame = window->frameGeometry();
  const QRect tool_frame = sniffer.frameGeometry();
  QVERIFY2(!tool_frame.intersects(main_frame),
           qPrintable(QString("tool %1,%2 %3x%4 over main %5,%6 %7x%8")
                          .arg(tool_frame.x())
                          .arg(tool_frame.y())
                          .arg(tool_frame.width())
                          .arg(tool_frame.height())
                          .arg(main_frame.x())
                          .arg(main_frame.y())
                          .arg(main_frame.width())
                          .arg(main_frame.height())));
  QScreen* screen = window->screen();
  QVERIFY(screen->availableGeometry().contains(tool_frame));
  QCOMPARE(sniffer.screen(), screen);

  // The tool lives in a process of its own, so the focus is the window
  // manager's to give: the tool asks it not to (on X11, a user time of 0).
  // The offscreen platform focuses every window it shows, so that request is
  // what can be seen here.
  QVERIFY(sniffer.testAttribute(Qt::WA_ShowWithoutActivating));
}

QTEST_MAIN(SniffToolBesideTest)
#include "sniff_tool_beside_test.moc"
