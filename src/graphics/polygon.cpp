#include "graphics/polygon.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/draw_mode.hpp"
#include "graphics/line_walk.hpp"
#include "graphics/primitives.hpp"
#include "machine/runtime.hpp"

namespace zelbrock {

namespace {

// polygon()'s own row table, a record a row: the leftmost edge point met on
// the row and the complement (~x) of the rightmost, as two 16-bit lanes, so
// that one vector minimum widens both ends (the complement turns the
// largest x into the smallest value). A record starts at the largest value
// in both lanes, above any point, so the first point needs no test of its
// own; every row from the polygon's smallest y to its largest is met by an
// edge, so each ends as the rangetype record would.
typedef int16_t RowEnds __attribute__((vector_size(4)));
static_assert(sizeof(RowEnds) <= sizeof(rangetype));
constexpr RowEnds kNoPoint = {INT16_MAX, INT16_MAX};

inline RowEnds row_ends(int32_t left, int32_t right) {
  return RowEnds{static_cast<int16_t>(left), static_cast<int16_t>(~right)};
}
inline void widen(RowEnds& row, RowEnds by) { row = row < by ? row : by; }
inline int32_t left_end(RowEnds row) { return row[0]; }
inline int32_t right_end(RowEnds row) { return ~int32_t(row[1]); }

// The edge from (x1, y1) to (x2, y2), point for point as compare_range()
// walks it (the same walk_steps), its rows counted from the table's first.
inline void record_edge(int32_t x1, int32_t y1, int32_t x2, int32_t y2, RowEnds* rows) {
  const int32_t deltax = x2 - x1, deltay = y2 - y1;
  const int32_t deltaxabs = deltax < 0 ? -deltax : deltax;
  const int32_t deltayabs = deltay < 0 ? -deltay : deltay;
  const int32_t sgndeltay = (deltay > 0) - (deltay < 0);
  RowEnds* row = rows + y1;
  if (deltaxabs > deltayabs) {
    // x-major: several points a row, of which only the ends of each
    // stretch count; built for each direction along x, so that a stretch's
    // ends come in order without a comparison.
    auto along_x = [&]<int32_t StepX>() {
      int32_t drawx = x1, from = x1;
      auto stretch = [&] {
        widen(*row, StepX > 0 ? row_ends(from, drawx) : row_ends(drawx, from));
      };
      walk_steps(deltaxabs, deltayabs, [&](bool moves) {
        if (moves) {
          stretch();
          row += sgndeltay;
          from = drawx + StepX;
        }
        drawx += StepX;
      });
      stretch();
    };
    if (deltax > 0) along_x.template operator()<1>();
    else along_x.template operator()<-1>();
  } else {
    // y-major, or 45 degrees, where the x-major walk too steps along both
    // axes every time, or a single point: one point a row, kept as a record
    // of its own that steps with x.
    const int32_t sgndeltax = (deltax > 0) - (deltax < 0);
    const RowEnds step = {static_cast<int16_t>(sgndeltax), static_cast<int16_t>(-sgndeltax)};
    RowEnds point = row_ends(x1, x1);
    widen(*row, point);
    walk_steps(deltayabs, deltaxabs, [&](bool moves) {
      if (moves) point += step;
      row += sgndeltay;
      widen(*row, point);
    });
  }
}

// The spans of rows first..last (on the screen) from their records: each
// row as hline() draws it, limited to the screen's columns (unless all the
// polygon's columns are on the screen), with the mode chosen once for all
// rows.
template <int Mode, bool Clip>
void fill_rows(const RowEnds* records, int32_t first, int32_t last, unsigned char colour) {
  unsigned char* row = vmem + pixel_offset(0, first);
  const unsigned char* const end = vmem + kScreenWidth * kScreenHeight;
  Pixels8 colours;
  std::memset(&colours, colour, 8);
  for (int32_t y = first; y <= last; ++y, ++records, row += kScreenWidth) {
    int32_t left = left_end(*records), right = right_end(*records);
    if constexpr (Clip) {
      left = left < 0 ? 0 : left;
      right = right > kScreenWidth - 1 ? kScreenWidth - 1 : right;
      if (left > right) continue;
    }
    const int32_t n = right - left + 1;
    if constexpr (zero_keeps_pixel<Mode>) {
      // A short span as one 8-byte word where it lies in the frame buffer.
      if (n <= 8 && row + left + 8 <= end) {
        fill_eight<Mode>(row + left, n, colours);
        continue;
      }
    }
    fill_span_in<Mode>(row + left, n, colour);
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

  int16_t miny = y[0], maxy = y[0], minx = x[0], maxx = x[0];
  for (int16_t n = 1; n < numpoints; ++n) {
    if (y[n] < miny) miny = y[n];
    if (y[n] > maxy) maxy = y[n];
    if (x[n] < minx) minx = x[n];
    if (x[n] > maxx) maxx = x[n];
  }
  // 32 bits: the rows between two 16-bit values can number up to 65536.
  const int32_t ysize = int32_t(maxy) - miny + 1;
  const std::size_t table_bytes = sizeof(rangetype) * std::size_t(ysize);
  // The row table comes from the heap; one that fits here (the high-score
  // figure's triangles are some 30 rows tall) lives on the stack for the
  // call, but is asked of the heap all the same, so that a heap without room
  // fails the call as before.
  constexpr int32_t kRowsOnStack = 256;
  RowEnds rows_on_stack[kRowsOnStack];
  RowEnds* range = rows_on_stack;
  if (ysize <= kRowsOnStack) {
    if (!malloc_would_succeed(table_bytes)) return 1;
  } else {
    // Room for as many rangetype records, which are larger.
    range = static_cast<RowEnds*>(malloc(table_bytes));
    if (range == nullptr) return 1;
  }
  for (int32_t m = 0; m < ysize; ++m) range[m] = kNoPoint;

  for (int16_t n = 0; n < numpoints; ++n)
    record_edge(x[n], int32_t(y[n]) - miny, x[next(n)], int32_t(y[next(n)]) - miny, range);

  // Only the rows on the screen, each as hline() draws it; the edge points
  // lie between the corners, so corners on the screen's columns need no
  // limiting of the spans.
  const int32_t first = miny < 0 ? 0 : miny;
  const int32_t last = maxy > kScreenHeight - 1 ? kScreenHeight - 1 : maxy;
  const bool clip = minx < 0 || maxx > kScreenWidth - 1;
  if (first <= last) with_mode(mode, [&]<int M>() {
    const RowEnds* records = range + (first - miny);
    if (clip) fill_rows<M, true>(records, first, last, colour);
    else fill_rows<M, false>(records, first, last, colour);
  });
  if (range != rows_on_stack) free(range);
  return 0;
}

}  // namespace zelbrock
