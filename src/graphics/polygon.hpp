// Filled polygons: a scan-line fill whose edges are walked point for point
// as line() walks them. Each row records its leftmost and rightmost edge
// point and is drawn as one span with hline(), so the fill includes its own
// border, and a row that crosses a concave polygon twice is filled across
// the gap. Called by the high-score screen (triangles in mode 6).
#pragma once

#include <cstdint>

namespace zelbrock {

// One row of the fill.
struct rangetype {
  int16_t x1;     // leftmost x of the edge points met on the row so far
  int16_t x2;     // rightmost x
  char doneonce;  // 0 until the first edge point is met, then 1
};

// The closed polygon through the points (x[n], y[n]), n < numpoints, the
// last joined back to the first. Mode 4 draws the outline with line() in
// mode 0; modes 0..3, 5, 6 fill by the single-pixel rule (clipped to the
// screen, so the same call always changes the same pixels); other modes draw
// nothing. Returns 1 when the heap has no room for the row table (nothing is
// drawn), otherwise 0; numpoints below 1 draws nothing.
char polygon(int16_t* x, int16_t* y, int16_t numpoints, unsigned char colour, char mode);

// The edge walker of the fill: visits the points from (x1, y1) to (x2, y2)
// exactly as line() draws them and widens range[drawy - miny] by each.
// Rows outside the table must not be reached: the table covers every row
// from the smallest to the largest y of the polygon. polygon() walks the
// same points into a row table of its own, which gives every row the same
// ends; this record form is kept for its callers.
void compare_range(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t miny,
                   rangetype* range);

}  // namespace zelbrock
