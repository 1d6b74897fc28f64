#include "graphics/primitives.hpp"

#include <cmath>
#include <cstring>
#include <utility>

#include "graphics/draw_mode.hpp"
#include "graphics/line_walk.hpp"
#include "machine/services.hpp"

namespace zelbrock {

unsigned char* const vmem = frame_buffer();

namespace {

// `rows` rows of `width` pixels from `row` set to `colour`, the way to set
// a row chosen once for all of them: a cell-sized box is a few stores.
template <class Word>
void set_rows_two_words(unsigned char* row, int32_t width, int32_t rows, unsigned char colour) {
  for (int32_t y = 0; y < rows; ++y, row += kScreenWidth) set_two_words<Word>(row, width, colour);
}
void set_rows_long(unsigned char* row, int32_t width, int32_t rows, unsigned char colour) {
  if (width == kScreenWidth) {
    std::memset(row, colour, std::size_t(width * rows));  // whole rows lie back to back
    return;
  }
  for (int32_t y = 0; y < rows; ++y, row += kScreenWidth) std::memset(row, colour, std::size_t(width));
}
void set_rows_short(unsigned char* row, int32_t width, int32_t rows, unsigned char colour) {
  for (int32_t y = 0; y < rows; ++y, row += kScreenWidth)
    for (int32_t x = 0; x < width; ++x) row[x] = colour;
}
// By width class: 1..3, 4..7, 8..15, 16 and more.
using SetRows = void (*)(unsigned char*, int32_t, int32_t, unsigned char);
constexpr SetRows kSetRows[4] = {set_rows_short, set_rows_two_words<uint32_t>,
                                 set_rows_two_words<uint64_t>, set_rows_long};
inline void set_rows(unsigned char* row, int32_t width, int32_t rows, unsigned char colour) {
  kSetRows[(width >= 4) + (width >= 8) + (width >= 16)](row, width, rows, colour);
}

// The rectangle's border in mode 0: the top and bottom rows first, then the
// side columns.
[[gnu::noinline]] void outline_rows(unsigned char* row, int32_t width, int32_t rows,
                                    unsigned char colour) {
  std::memset(row, colour, std::size_t(width));
  std::memset(row + (rows - 1) * kScreenWidth, colour, std::size_t(width));
  for (int32_t y = 0; y < rows; ++y, row += kScreenWidth) {
    row[0] = colour;
    row[width - 1] = colour;
  }
}

// The rectangle in the other modes, a span a row.
[[gnu::noinline]] void fill_rows(unsigned char* row, int32_t width, int32_t rows,
                                 unsigned char colour, int mode) {
  if (width == kScreenWidth) {
    fill_span(row, width * rows, colour, mode);
    return;
  }
  for (int32_t y = 0; y < rows; ++y, row += kScreenWidth) fill_span(row, width, colour, mode);
}

// box() on 32-bit coordinates, so that circle() can hand it columns and
// rows beyond the 16-bit range: each coordinate clamped on its own, the
// corners put in order, then filled or outlined.
void clamped_box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, unsigned char colour, int mode) {
  x1 = clamp_to(x1, 0, kScreenWidth - 1);
  x2 = clamp_to(x2, 0, kScreenWidth - 1);
  y1 = clamp_to(y1, 0, kScreenHeight - 1);
  y2 = clamp_to(y2, 0, kScreenHeight - 1);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int32_t width = x2 - x1 + 1, rows = y2 - y1 + 1;
  unsigned char* row = vmem + pixel_offset(x1, y1);
  if (mode == kModeReplace) set_rows(row, width, rows, colour);
  else if (mode == kModeTransparent) outline_rows(row, width, rows, colour);
  else if (is_draw_mode(mode)) fill_rows(row, width, rows, colour, mode);
}

// The same for box(), out of line, so that box()'s path for a box on the
// screen needs no saved registers.
[[gnu::noinline]] void box_clamped(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                                   unsigned char colour, int mode) {
  clamped_box(x1, y1, x2, y2, colour, mode);
}

}  // namespace

void putpixel(int16_t x, int16_t y, unsigned char colour, char mode) {
  if (!on_screen(x, y)) return;
  plot(vmem + pixel_offset(x, y), colour, mode);
}

char getpixel(int16_t x, int16_t y) {
  if (!on_screen(x, y)) return 0;
  return static_cast<char>(vmem[pixel_offset(x, y)]);
}

char sgn(int16_t val) { return static_cast<char>((val > 0) - (val < 0)); }

namespace {

// A line whose ends are both on the screen, and so every point between:
// the walk moves a pointer through the frame buffer, one step along the
// major axis each time and one along the minor when the walk says so.
template <int Mode>
void plot_visible_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, unsigned char colour) {
  const int32_t deltaxabs = x2 > x1 ? x2 - x1 : x1 - x2, deltayabs = y2 > y1 ? y2 - y1 : y1 - y2;
  const ptrdiff_t across = x2 > x1 ? 1 : -1, down = y2 > y1 ? kScreenWidth : -kScreenWidth;
  const bool x_major = deltaxabs >= deltayabs;
  const ptrdiff_t major_step = x_major ? across : down, minor_step = x_major ? down : across;
  unsigned char* p = vmem + pixel_offset(x1, y1);
  *p = combine<Mode>(*p, colour);
  walk_steps(x_major ? deltaxabs : deltayabs, x_major ? deltayabs : deltaxabs, [&](bool moves) {
    if (moves) p += minor_step;
    p += major_step;
    *p = combine<Mode>(*p, colour);
  });
}

// Any other line: the same walk, each point drawn if it lies on the screen.
template <int Mode>
void plot_clipped_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, unsigned char colour) {
  unsigned char* const screen = vmem;  // once: the stores below cannot change it, but
                                       // the compiler must assume they might
  walk_line(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
    if (!on_screen(x, y)) return;
    unsigned char* p = screen + pixel_offset(x, y);
    *p = combine<Mode>(*p, colour);
  });
}

}  // namespace

void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, unsigned char colour, char mode) {
  // Clipped once: a line with both ends on the screen lies on it.
  const bool visible = on_screen(x1, y1) && on_screen(x2, y2);
  with_mode(mode, [&]<int M>() {
    if (visible) plot_visible_line<M>(x1, y1, x2, y2, colour);
    else plot_clipped_line<M>(x1, y1, x2, y2, colour);
  });
}

void box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, char mode) {
  // On the screen and in order already, as the game's boxes mostly are: as
  // 16-bit unsigned values a negative corner is above any on-screen one.
  if (mode == kModeReplace && uint16_t(x1) <= uint16_t(x2) && uint16_t(x2) < kScreenWidth &&
      uint16_t(y1) <= uint16_t(y2) && uint16_t(y2) < kScreenHeight) {
    unsigned char* row = vmem + pixel_offset(x1, y1);
    const int32_t width = x2 - x1 + 1, rows = y2 - y1 + 1;
    const auto c = static_cast<unsigned char>(colour);
    if (uint32_t(width - 4) < 4u) {
      // A board cell's width: its rows right here, without the table.
      set_rows_two_words<uint32_t>(row, width, rows, c);
      return;
    }
    set_rows(row, width, rows, c);
    return;
  }
  box_clamped(x1, y1, x2, y2, static_cast<unsigned char>(colour), mode);
}

void circle(int16_t cx, int16_t cy, int16_t radius, unsigned char colour, char mode) {
  // 32-bit radius and squares: any 16-bit radius works.
  int32_t r = radius;
  if (r < 1) r = -r;
  if (r == 0) r = 1;
  const int32_t r2 = r * r;
  const bool outline = mode == kModeTransparent;
  if (!outline && !is_draw_mode(mode)) return;

  auto set = [&](int32_t x, int32_t y) {
    if (on_screen(x, y)) vmem[pixel_offset(x, y)] = colour;
  };
  for (int32_t x = cx - r; x <= cx; ++x) {
    const int32_t xdist = cx - x;
    const int32_t ydist = static_cast<int32_t>(std::sqrt(double(r2 - xdist * xdist)));
    // The half-height of the next column towards the centre; the radius on
    // the centre column itself.
    int32_t ydist2 =
        static_cast<int32_t>(std::sqrt(double(r2 - (xdist - 1) * (xdist - 1))));
    if (xdist == 0) ydist2 += 1;
    const int32_t mirrored = cx + xdist;
    if (outline) {
      const int32_t gap = ydist2 - ydist;
      const int32_t last = (gap > 1 || gap < -1) ? ydist2 - 1 : ydist;
      for (int32_t y = ydist; y <= last; ++y) {
        set(x, cy + y);
        set(x, cy - y);
        set(mirrored, cy + y);
        set(mirrored, cy - y);
      }
    } else {
      clamped_box(x, cy + ydist2, x, cy - ydist2, colour, mode);
      if (xdist > 0) clamped_box(mirrored, cy + ydist2, mirrored, cy - ydist2, colour, mode);
    }
  }
}

void hline(int16_t x1, int16_t x2, int16_t y, unsigned char colour, char mode) {
  if (y < 0 || y >= kScreenHeight) return;
  int32_t left = x1, right = x2;
  if (left > right) std::swap(left, right);
  left = left < 0 ? 0 : left;
  right = right >= kScreenWidth ? kScreenWidth - 1 : right;
  if (left > right) return;
  fill_span(vmem + pixel_offset(left, y), right - left + 1, colour, mode);
}

void cls() { std::memset(vmem, 0, 64000); }

}  // namespace zelbrock
