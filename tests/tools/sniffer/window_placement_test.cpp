// Where the sniffing tool goes beside Quenlo's main window: the first side
// with room, level with the main window and inside the screen's work area;
// else the side that gives it most room, down to its smallest usable size;
// else over the menu bar, never over the controls; else behind.
#include "window_placement.h"

#include <QtTest>

#include "sniffer_window.h"

Q_DECLARE_METATYPE(QRect)

class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void placeBeside_data();
  void placeBeside();
  void commonScreens_data();
  void commonScreens();
  void mainWindowFromEnvironment_data();
  void mainWindowFromEnvironment();
};

void WindowPlacementTest::placeBeside_data() {
  QTest::addColumn<QRect>("main");
  QTest::addColumn<int>("menu");
  QTest::addColumn<QRect>("area");
  QTest::addColumn<QRect>("expected");
  QTest::addColumn<bool>("behind");
  // A frame of 400 x 300, no smaller than 200 x 100, 8 pixels away.
  QTest::newRow("right, level with the top")
      << QRect(100, 100, 500, 300) << 20 << QRect(0, 0, 1920, 1080) << QRect(608, 100, 400, 300)
      << false;
  QTest::newRow("left when the right is short")
      << QRect(1000, 100, 500, 300) << 20 << QRect(0, 0, 1600, 1080) << QRect(592, 100, 400, 300)
      << false;
  QTest::newRow("below when neither side has room")
      << QRect(100, 100, 900, 300) << 20 << QRect(0, 0, 1200, 1080) << QRect(100, 408, 400, 300)
      << false;
  QTest::newRow("above when only it has room")
      << QRect(100, 700, 1700, 300) << 20 << QRect(0, 0, 1920, 1000) << QRect(100, 392, 400, 300)
      << false;
  QTest::newRow("moved into a work area that starts lower")
      << QRect(200, 10, 500, 300) << 20 << QRect(0, 30, 1920, 1050) << QRect(708, 30, 400, 300)
      << false;
  // Right: 201 x 300 (60300), below: 400 x 142 (56800).
  QTest::newRow("no whole room: the side that gives the most")
      << QRect(100, 150, 491, 300) << 20 << QRect(0, 0, 800, 600) << QRect(599, 150, 201, 300)
      << false;
  // Right: 150 wide, too narrow; below: 400 x 152.
  QTest::newRow("too narrow a side is passed over")
      << QRect(100, 140, 542, 300) << 20 << QRect(0, 0, 800, 600) << QRect(100, 448, 400, 152)
      << false;
  // Above and below: 96 high with the gap; above over the menu bar: 110.
  QTest::newRow("over the menu bar, up to the controls")
      << QRect(100, 104, 690, 392) << 6 << QRect(0, 0, 800, 600) << QRect(100, 0, 400, 110)
      << false;
  QTest::newRow("nowhere: behind, on the roomiest side")
      << QRect(100, 80, 690, 440) << 10 << QRect(0, 0, 800, 600) << QRect(100, 300, 400, 300)
      << true;
}

void WindowPlacementTest::placeBeside() {
  QFETCH(QRect, main);
  QFETCH(int, menu);
  QFETCH(QRect, area);
  QFETCH(QRect, expected);
  QFETCH(bool, behind);
  const Placement placed =
      PlaceBeside(MainWindowPlace{main, menu}, QSize(400, 300), QSize(200, 100), area, 8);
  QCOMPARE(placed.frame, expected);
  QCOMPARE(placed.behind, behind);
}

// The screens that small laptops and old monitors have, with Quenlo's window
// centred and no window manager: the real tool keeps clear of every control,
// and is no smaller than it works at.
void WindowPlacementTest::commonScreens_data() {
  QTest::addColumn<QSize>("screen");
  QTest::newRow("1024x768") << QSize(1024, 768);
  QTest::newRow("1280x720") << QSize(1280, 720);
  QTest::newRow("1280x800") << QSize(1280, 800);
  QTest::newRow("1366x768") << QSize(1366, 768);
}

void WindowPlacementTest::commonScreens() {
  QFETCH(QSize, screen);
  // Quenlo's window and menu bar as the platforms lay them out; the tool's
  // own size and smallest usable size, as its start uses them.
  const QSize main_size(585, 259);
  const int menu = 21;
  const SnifferWindow window;
  const QSize tool = window.size();
  const QSize smallest = SmallestUsableSize(&window);
  const QRect area(QPoint(), screen);
  QRect main(QPoint(), main_size);
  main.moveCenter(area.center());
  const Placement placed = PlaceBeside(MainWindowPlace{main, menu}, tool, smallest, area, 8);
  const QRect controls = main.adjusted(0, menu, 0, 0);
  QVERIFY2(!placed.frame.intersects(controls), qPrintable(QString("%1,%2 %3x%4")
                                                              .arg(placed.frame.x())
                                                              .arg(placed.frame.y())
                                                              .arg(placed.frame.width())
                                                              .arg(placed.frame.height())));
  QVERIFY(!placed.behind);
  QVERIFY(area.contains(placed.frame));
  QVERIFY(placed.frame.width() >= smallest.width() && placed.frame.height() >= smallest.height());
}

void WindowPlacementTest::mainWindowFromEnvironment_data() {
  QTest::addColumn<QByteArray>("value");
  QTest::addColumn<QRect>("expected");  // null: nothing
  QTest::addColumn<int>("menu");
  QTest::newRow("unset") << QByteArray() << QRect() << 0;
  QTest::newRow("four numbers") << QByteArray("664,396,591,287") << QRect(664, 396, 591, 287) << 0;
  QTest::newRow("with the menu bar")
      << QByteArray("664,396,591,287,21") << QRect(664, 396, 591, 287) << 21;
  QTest::newRow("negative place") << QByteArray("-20,-5,591,287") << QRect(-20, -5, 591, 287) << 0;
  QTest::newRow("three numbers") << QByteArray("1,2,3") << QRect() << 0;
  QTest::newRow("not a number") << QByteArray("1,2,x,4") << QRect() << 0;
  QTest::newRow("no size") << QByteArray("1,2,0,4") << QRect() << 0;
  QTest::newRow("menu bar as high as the window") << QByteArray("1,2,3,4,4") << QRect() << 0;
}

void WindowPlacementTest::mainWindowFromEnvironment() {
  QFETCH(QByteArray, value);
  QFETCH(QRect, expected);
  if (value.isNull())
    qunsetenv(kMainWindowVariable);
  else
    qputenv(kMainWindowVariable, value);
  QFETCH(int, menu);
  const std::optional<MainWindowPlace> main = MainWindowFromEnvironment();
  QCOMPARE(main.value_or(MainWindowPlace()), (MainWindowPlace{expected, menu}));
  qunsetenv(kMainWindowVariable);
}

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
