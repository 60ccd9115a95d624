// Where the sniffing tool goes beside Quenlo's main window: the first side
// with room, level with the main window and inside the screen's work area;
// squeezed to the roomiest side when none has room.
#include "window_placement.h"

#include <QtTest>

Q_DECLARE_METATYPE(QRect)

class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void placeBeside_data();
  void placeBeside();
  void mainWindowFromEnvironment_data();
  void mainWindowFromEnvironment();
};

void WindowPlacementTest::placeBeside_data() {
  QTest::addColumn<QRect>("main");
  QTest::addColumn<QRect>("area");
  QTest::addColumn<QRect>("expected");
  // A frame of 400 x 300, no smaller than 200 x 100, 8 pixels away.
  QTest::newRow("right, level with the top")
      << QRect(100, 100, 500, 300) << QRect(0, 0, 1920, 1080) << QRect(608, 100, 400, 300);
  QTest::newRow("left when the right is short")
      << QRect(1000, 100, 500, 300) << QRect(0, 0, 1600, 1080) << QRect(592, 100, 400, 300);
  QTest::newRow("below when neither side has room")
      << QRect(100, 100, 900, 300) << QRect(0, 0, 1200, 1080) << QRect(100, 408, 400, 300);
  QTest::newRow("above when only it has room")
      << QRect(100, 700, 1700, 300) << QRect(0, 0, 1920, 1000) << QRect(100, 392, 400, 300);
  QTest::newRow("moved into a work area that starts lower")
      << QRect(200, 10, 500, 300) << QRect(0, 30, 1920, 1050) << QRect(708, 30, 400, 300);
  QTest::newRow("no room anywhere: squeezed into the roomiest side")
      << QRect(100, 150, 591, 300) << QRect(0, 0, 800, 600) << QRect(100, 458, 400, 142);
}

void WindowPlacementTest::placeBeside() {
  QFETCH(QRect, main);
  QFETCH(QRect, area);
  QFETCH(QRect, expected);
  QCOMPARE(PlaceBeside(main, QSize(400, 300), QSize(200, 100), area, 8), expected);
}

void WindowPlacementTest::mainWindowFromEnvironment_data() {
  QTest::addColumn<QByteArray>("value");
  QTest::addColumn<QRect>("expected");  // null: nothing
  QTest::newRow("unset") << QByteArray() << QRect();
  QTest::newRow("four numbers") << QByteArray("664,396,591,287") << QRect(664, 396, 591, 287);
  QTest::newRow("negative place") << QByteArray("-20,-5,591,287") << QRect(-20, -5, 591, 287);
  QTest::newRow("three numbers") << QByteArray("1,2,3") << QRect();
  QTest::newRow("not a number") << QByteArray("1,2,x,4") << QRect();
  QTest::newRow("no size") << QByteArray("1,2,0,4") << QRect();
}

void WindowPlacementTest::mainWindowFromEnvironment() {
  QFETCH(QByteArray, value);
  QFETCH(QRect, expected);
  if (value.isNull())
    qunsetenv(kMainWindowVariable);
  else
    qputenv(kMainWindowVariable, value);
  const std::optional<QRect> main = MainWindowFromEnvironment();
  QCOMPARE(main.value_or(QRect()), expected);
  qunsetenv(kMainWindowVariable);
}

QTEST_GUILESS_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
