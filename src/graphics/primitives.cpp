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

  if (mode == kModeTransparent) {
    // The border, top and bottom rows first, then the side columns.
    unsigned char* top = vmem + pixel_offset(x1, y1);
    unsigned char* bottom = vmem + pixel_offset(x1, y2);
    std::memset(top, colour, static_cast<std::size_t>(x2 - x1 + 1));
    std::memset(bottom, colour, static_cast<std::size_t>(x2 - x1 + 1));
    for (int32_t y = y1; y <= y2; ++y) {
      vmem[pixel_offset(x1, y)] = colour;
      vmem[pixel_offset(x2, y)] = colour;
    }
    return;
  }
  if (!is_draw_mode(mode)) return;

  const int32_t width = x2 - x1 + 1;
  unsigned char* row = vmem + pixel_offset(x1, y1);
  if (width == kScreenWidth) {
    // Whole rows lie back to back: one span.
    fill_span(row, width * (y2 - y1 + 1), colour, mode);
    return;
  }
  for (int32_t y = y1; y <= y2; ++y, row += kScreenWidth) fill_span(row, width, colour, mode);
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

void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, unsigned char colour, char mode) {
  with_mode(mode, [&]<int M>() {
    walk_line(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
      if (!on_screen(x, y)) return;
      unsigned char* p = vmem + pixel_offset(x, y);
      *p = combine<M>(*p, colour);
    });
  });
}

void box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, char mode) {
  clamped_box(x1, y1, x2, y2, static_cast<unsigned char>(colour), mode);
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
