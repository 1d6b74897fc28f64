#include "graphics/picture.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "graphics/draw_mode.hpp"
#include "graphics/primitives.hpp"

namespace zelbrock {

namespace {

// The columns of [left, right] that lie on the screen, as a first column
// and a count (0 when none does).
struct Visible {
  int32_t first;
  int32_t count;
};
Visible visible_columns(int32_t left, int32_t right) {
  const int32_t first = left < 0 ? 0 : left;
  const int32_t last = right > kScreenWidth - 1 ? kScreenWidth - 1 : right;
  return {first, last >= first ? last - first + 1 : 0};
}

template <int Mode>
void put_rows(unsigned char* out, const unsigned char* in, int32_t w, int32_t rows,
              int32_t count) {
  for (int32_t y = 0; y < rows; ++y, in += w, out += kScreenWidth)
    combine_span<Mode>(out, in, count);
}

}  // namespace

void get(int16_t x1, int16_t y1, int16_t x2, int16_t y2, unsigned char* picture) {
  int32_t left = x1, right = x2, top = y1, bottom = y2;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int32_t w = right - left + 1, h = bottom - top + 1;
  // Wider or taller than a size byte can say: refused, nothing written.
  if (w > 255 || h > 255) return;
  picture[0] = static_cast<unsigned char>(w);
  picture[1] = static_cast<unsigned char>(h);

  const Visible cols = visible_columns(left, right);
  unsigned char* out = picture + 2;
  for (int32_t y = top; y <= bottom; ++y, out += w) {
    if (y < 0 || y >= kScreenHeight || cols.count == 0) {
      std::memset(out, 0, std::size_t(w));
      continue;
    }
    // Off-screen positions of the row are stored as 0.
    const int32_t before = cols.first - left;
    const int32_t after = w - before - cols.count;
    std::memset(out, 0, std::size_t(before));
    std::memcpy(out + before, vmem + pixel_offset(cols.first, y), std::size_t(cols.count));
    std::memset(out + before + cols.count, 0, std::size_t(after));
  }
}

void put(int16_t x1, int16_t y1, unsigned char* picture, int16_t mode) {
  const int32_t w = picture[0], h = picture[1];
  const Visible cols = visible_columns(x1, int32_t(x1) + w - 1);
  if (cols.count == 0) return;
  const int32_t top = y1 < 0 ? 0 : y1;
  const int32_t bottom = int32_t(y1) + h - 1 > kScreenHeight - 1 ? kScreenHeight - 1
                                                                 : int32_t(y1) + h - 1;
  if (top > bottom) return;
  const unsigned char* in = picture + 2 + (top - y1) * w + (cols.first - x1);
  unsigned char* out = vmem + pixel_offset(cols.first, top);
  // The mode is chosen once; each row is one span.
  const int32_t rows = bottom - top + 1, count = cols.count;
  with_mode(mode, [in, out, w, rows, count]<int M>() {
    put_rows<M>(out, in, w, rows, count);
  });
}

void put(pointtype point, unsigned char* picture, int16_t mode) {
  put(point.x, point.y, picture, mode);
}

void erase(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t xoffset, int16_t yoffset,
           unsigned char* pic) {
  const int32_t xpicsize = pic[0], ypicsize = pic[1];
  if (xpicsize == 0 || ypicsize == 0) return;  // no tiles to lay
  int32_t left = x1, right = x2, top = y1, bottom = y2;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  left = clamp_to(left, 0, kScreenWidth - 1);
  right = clamp_to(right, 0, kScreenWidth - 1);
  top = clamp_to(top, 0, kScreenHeight - 1);
  bottom = clamp_to(bottom, 0, kScreenHeight - 1);

  const int32_t width = right - left + 1;
  const int32_t firstcx = wrap(left + xoffset, xpicsize);
  unsigned char* out = vmem + pixel_offset(left, top);
  for (int32_t y = top; y <= bottom; ++y, out += kScreenWidth) {
    if (y - top >= ypicsize) {
      // The tiling repeats every ypicsize rows: this row is the one that
      // many rows up.
      std::memcpy(out, out - ypicsize * kScreenWidth, std::size_t(width));
      continue;
    }
    const unsigned char* picrow = pic + 2 + wrap(y + yoffset, ypicsize) * xpicsize;
    // The row in runs of whole picture rows, the first and last cut short.
    int32_t cx = firstcx, done = 0;
    while (done < width) {
      const int32_t run = std::min(xpicsize - cx, width - done);
      std::memcpy(out + done, picrow + cx, std::size_t(run));
      done += run;
      cx = 0;
    }
  }
}

char touching(int16_t x1, int16_t y1, char* pic1, int16_t x2, int16_t y2, char* pic2, char mode) {
  // The sizes are unsigned bytes, whatever the pointers' type.
  const auto* p1 = reinterpret_cast<const unsigned char*>(pic1);
  const auto* p2 = reinterpret_cast<const unsigned char*>(pic2);
  const int32_t w1 = p1[0], h1 = p1[1], w2 = p2[0], h2 = p2[1];
  const int32_t ax = x1, ay = y1, bx = x2, by = y2;
  if (bx > ax + w1 || bx + w2 < ax || by > ay + h1 || by + h2 < ay) return 0;
  if (mode == 0) return 1;

  const int32_t left = std::max(ax, bx), right = std::min(ax + w1, bx + w2) - 1;
  const int32_t top = std::max(ay, by), bottom = std::min(ay + h1, by + h2) - 1;
  for (int32_t y = top; y <= bottom; ++y) {
    const unsigned char* row1 = p1 + 2 + (y - ay) * w1;
    const unsigned char* row2 = p2 + 2 + (y - by) * w2;
    for (int32_t x = left; x <= right; ++x)
      if (row1[x - ax] != 0 && row2[x - bx] != 0) return 1;
  }
  return 0;
}

}  // namespace zelbrock
