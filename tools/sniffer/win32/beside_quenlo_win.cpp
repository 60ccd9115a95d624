#include "beside_quenlo_win.h"

#include <algorithm>
#include <array>

namespace {

// The room on one side of the main window.
struct Side {
  RECT room;
  bool horizontal;  // right or left rather than below or above
};

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

SIZE Fitted(SIZE size, const Side& side) {
  return {std::clamp(size.cx, LONG{0}, std::max(LONG{0}, Width(side.room))),
          std::clamp(size.cy, LONG{0}, std::max(LONG{0}, Height(side.room)))};
}

// The frame on `side`, level with the main window's top (or left) edge,
// moved in to stay inside the area; against the main window on the left and
// above.
RECT PlaceOn(const Side& side, SIZE size, const RECT& main, const RECT& area) {
  LONG left = side.horizontal ? side.room.left : main.left;
  LONG top = side.horizontal ? main.top : side.room.top;
  if (side.horizontal && side.room.left == area.left) left = side.room.right - size.cx;
  if (!side.horizontal && side.room.top == area.top) top = side.room.bottom - size.cy;
  left = std::max(area.left, std::min(left, area.right - size.cx));
  top = std::max(area.top, std::min(top, area.bottom - size.cy));
  return {left, top, left + size.cx, top + size.cy};
}

}  // namespace

HWND FindQuenloWindow() { return FindWindowW(L"QuenloMainWindow", nullptr); }

RECT PlaceBeside(const RECT& main, SIZE size, SIZE smallest, const RECT& area, int gap,
                 bool* behind) {
  *behind = false;
  const std::array<Side, 4> sides{{
      {{main.right + gap, area.top, area.right, area.bottom}, true},
      {{area.left, area.top, main.left - gap, area.bottom}, true},
      {{area.left, main.bottom + gap, area.right, area.bottom}, false},
      {{area.left, area.top, area.right, main.top - gap}, false},
  }};
  for (const Side& side : sides) {
    if (Width(side.room) >= size.cx && Height(side.room) >= size.cy)
      return PlaceOn(side, size, main, area);
  }
  const Side* best = nullptr;
  long long best_room = -1;
  for (const Side& side : sides) {
    const SIZE fitted = Fitted(size, side);
    if (fitted.cx < smallest.cx || fitted.cy < smallest.cy) continue;
    const long long room = static_cast<long long>(fitted.cx) * fitted.cy;
    if (room > best_room) {
      best = &side;
      best_room = room;
    }
  }
  if (best != nullptr) return PlaceOn(*best, Fitted(size, *best), main, area);
  *behind = true;
  const RECT right = {main.right + gap, main.top, main.right + gap + size.cx, main.top + size.cy};
  return PlaceOn({right, true}, size, main, area);
}
