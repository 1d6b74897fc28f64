#include "graphics/polygon.hpp"

#include <utility>

#include "graphics/draw_mode.hpp"
#include "graphics/line_walk.hpp"
#include "graphics/primitives.hpp"
#include "machine/runtime.hpp"

namespace zelbrock {

namespace {
// The spans of rows first..last (on the screen) from their records: each
// row as hline() draws it, its ends in either order and limited to the
// screen's columns, with the mode chosen once for all rows.
template <int Mode>
void fill_rows(const rangetype* records, int32_t first, int32_t last, unsigned char colour) {
  unsigned char* row = vmem + pixel_offset(0, first);
  for (int32_t y = first; y <= last; ++y, ++records, row += kScreenWidth) {
    int32_t left = records->x1, right = records->x2;
    if (left > right) std::swap(left, right);
    left = left < 0 ? 0 : left;
    right = right > kScreenWidth - 1 ? kScreenWidth - 1 : right;
    if (left <= right) fill_span_in<Mode>(row + left, right - left + 1, colour);
  }
}
}  // namespace

void compare_range(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t miny,
                   rangetype* range) {
  walk_line(x1, y1, x2, y2, [&](int32_t drawx, int32_t drawy) {
    rangetype& row = range[drawy - miny];
    const auto x = static_cast<int16_t>(drawx);
    if (!row.doneonce) {
      row.x1 = row.x2 = x;
      row.doneonce = 1;
    } else {
      if (x < row.x1) row.x1 = x;
      if (x > row.x2) row.x2 = x;
    }
  });
}

char polygon(int16_t* x, int16_t* y, int16_t numpoints, unsigned char colour, char mode) {
  if (numpoints < 1) return 0;
  // (n + 1) mod numpoints, for n below numpoints, without a division.
  auto next = [numpoints](int16_t n) { return static_cast<int16_t>(n + 1 == numpoints ? 0 : n + 1); };

  if (mode == 4) {
    for (int16_t n = 0; n < numpoints; ++n)
      line(x[n], y[n], x[next(n)], y[next(n)], colour, 0);
    return 0;
  }

  int16_t miny = y[0], maxy = y[0];
  for (int16_t n = 1; n < numpoints; ++n) {
    if (y[n] < miny) miny = y[n];
    if (y[n] > maxy) maxy = y[n];
  }
  // 32 bits: the rows between two 16-bit values can number up to 65536.
  const int32_t ysize = int32_t(maxy) - miny + 1;
  const std::size_t table_bytes = sizeof(rangetype) * std::size_t(ysize);
  // The row table comes from the heap; one that fits here (the high-score
  // figure's triangles are some 30 rows tall) lives on the stack for the
  // call, but is asked of the heap all the same, so that a heap without room
  // fails the call as before.
  constexpr int32_t kRowsOnStack = 256;
  rangetype rows_on_stack[kRowsOnStack];
  rangetype* range = rows_on_stack;
  if (ysize <= kRowsOnStack) {
    if (!malloc_would_succeed(table_bytes)) return 1;
  } else {
    range = static_cast<rangetype*>(malloc(table_bytes));
    if (range == nullptr) return 1;
  }
  for (int32_t m = 0; m < ysize; ++m) range[m].doneonce = 0;

  for (int16_t n = 0; n < numpoints; ++n)
    compare_range(x[n], y[n], x[next(n)], y[next(n)], miny, range);

  // Only the rows on the screen, each as hline() draws it.
  const int32_t first = miny < 0 ? 0 : miny;
  const int32_t last = maxy > kScreenHeight - 1 ? kScreenHeight - 1 : maxy;
  if (first <= last) with_mode(mode, [&]<int M>() {
    fill_rows<M>(range + (first - miny), first, last, colour);
  });
  if (range != rows_on_stack) free(range);
  return 0;
}

}  // namespace zelbrock
