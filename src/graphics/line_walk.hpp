// Inside the graphics library: the integer line walk that line() plots and
// the polygon's edge walkers (compare_range, and polygon()'s own, which
// takes the steps of walk_steps a row at a time) record, so all visit the
// same points. Deltas are taken in 32 bits, so the walk ends on (x2, y2) for any
// two 16-bit points.
#pragma once

#include <cstdint>

namespace zelbrock {

// The walk's error accumulator over `major` steps along the major axis,
// `minor` being the other delta (both at least 0): it starts at half the
// major delta, rounded down, gains the minor delta each step, and when it
// reaches the major delta loses it again and the minor coordinate moves.
// step(moves) is called for every step, moves saying whether the minor
// coordinate moves in it.
template <class Step>
inline void walk_steps(int32_t major, int32_t minor, Step&& step) {
  int32_t accumulator = major >> 1;  // major >= 0: half, rounded down
  for (int32_t n = 0; n < major; ++n) {
    accumulator += minor;
    const bool moves = accumulator >= major;
    if (moves) accumulator -= major;
    step(moves);
  }
}

// Calls visit(x, y) for the start point and then for one point after every
// step along the major axis (x when |dx| >= |dy|).
template <class Visit>
inline void walk_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit&& visit) {
  const int32_t deltax = x2 - x1, deltay = y2 - y1;
  const int32_t deltaxabs = deltax < 0 ? -deltax : deltax;
  const int32_t deltayabs = deltay < 0 ? -deltay : deltay;
  const int32_t sgndeltax = (deltax > 0) - (deltax < 0);
  const int32_t sgndeltay = (deltay > 0) - (deltay < 0);
  int32_t drawx = x1, drawy = y1;
  visit(drawx, drawy);
  if (deltaxabs >= deltayabs) {
    walk_steps(deltaxabs, deltayabs, [&](bool moves) {
      if (moves) drawy += sgndeltay;
      drawx += sgndeltax;
      visit(drawx, drawy);
    });
  } else {
    walk_steps(deltayabs, deltaxabs, [&](bool moves) {
      if (moves) drawx += sgndeltax;
      drawy += sgndeltay;
      visit(drawx, drawy);
    });
  }
}

}  // namespace zelbrock
