#include "graphics/polygon.hpp"

#include "graphics/line_walk.hpp"
#include "graphics/primitives.hpp"
#include "machine/runtime.hpp"

namespace zelbrock {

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
  auto next = [numpoints](int16_t n) { return static_cast<int16_t>((n + 1) % numpoints); };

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
  auto* range = static_cast<rangetype*>(malloc(sizeof(rangetype) * std::size_t(ysize)));
  if (range == nullptr) return 1;
  for (int32_t m = 0; m < ysize; ++m) range[m].doneonce = 0;

  for (int16_t n = 0; n < numpoints; ++n)
    compare_range(x[n], y[n], x[next(n)], y[next(n)], miny, range);

  // Only the rows on the screen; hline() limits the columns.
  const int32_t first = miny < 0 ? 0 : miny;
  const int32_t last = maxy > kScreenHeight - 1 ? kScreenHeight - 1 : maxy;
  for (int32_t row = first; row <= last; ++row) {
    const rangetype& r = range[row - miny];
    hline(r.x1, r.x2, static_cast<int16_t>(row), colour, mode);
  }
  free(range);
  return 0;
}

}  // namespace zelbrock
