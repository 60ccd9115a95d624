// Where 工具.exe opens beside Quenlo's window on a screen of 1024 x 728 (a
// task bar below): the first side with room for the whole window, else the
// roomiest side with room for its smallest size, else behind.
#include <gtest/gtest.h>

#include "tools/sniffer/win32/beside_quenlo_win.h"

namespace {

constexpr RECT kArea = {0, 0, 1024, 728};
constexpr SIZE kSize = {600, 420};
constexpr SIZE kSmallest = {480, 220};

struct PlaceCase {
  const char* name;
  RECT main;
  RECT expected;
  bool behind;
};

bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(BesideQuenlo, TakesTheFirstSideWithRoom) {
  const PlaceCase cases[] = {
      {"right of a window on the left", {0, 100, 400, 400}, {408, 100, 1008, 520}, false},
      {"left of a window on the right", {620, 50, 1000, 300}, {12, 50, 612, 470}, false},
      // Quenlo centred: no side holds 600 x 420, below holds 600 x 220 and more.
      {"shrunk below a centred window", {216, 220, 808, 500}, {216, 508, 816, 728}, false},
      {"behind a window that fills the screen", {0, 0, 1024, 728}, {424, 0, 1024, 420}, true},
  };
  for (const PlaceCase& c : cases) {
    bool behind = false;
    const RECT placed = PlaceBeside(c.main, kSize, kSmallest, kArea, 8, &behind);
    EXPECT_TRUE(placed == c.expected) << c.name << ": " << placed.left << "," << placed.top << " "
                                      << placed.right << "," << placed.bottom;
    EXPECT_EQ(behind, c.behind) << c.name;
  }
}

}  // namespace
