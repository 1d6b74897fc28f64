#include "graphics/picture.hpp"

#include <algorithm>
#include <array>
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

// The rows of a picture in mode Mode, for a count of visible columns from
// Shortest to Longest: the span routine is chosen once for all rows.
template <int Mode, int Shortest, int Longest>
void put_rows_each(unsigned char* out, const unsigned char* in, int32_t w, int32_t rows,
                   int32_t count) {
  for (int32_t y = 0; y < rows; ++y, in += w, out += kScreenWidth) {
    if constexpr (Longest < 4) {
      for (int32_t i = 0; i < count; ++i) out[i] = combine<Mode>(out[i], in[i]);
    } else if constexpr (Longest < 8) {
      combine_two_words<Mode, uint32_t>(out, in, count);
    } else if constexpr (Longest < 16) {
      combine_two_words<Mode, uint64_t>(out, in, count);
    } else {
      combine_span<Mode>(out, in, count);
    }
  }
}

// Kept out of line, so that the fast rows beside its call need no saved
// registers.
template <int Mode, int Shortest, int Longest>
[[gnu::noinline]] void put_rows_out_of_line(unsigned char* out, const unsigned char* in, int32_t w,
                                            int32_t rows, int32_t count) {
  put_rows_each<Mode, Shortest, Longest>(out, in, w, rows, count);
}

// The same, and in the modes where a colour of 0 leaves a pixel alone a
// row of 4 to 7 pixels as one 8-byte vector (a board cell, the pointer).
template <int Mode, int Shortest, int Longest>
void put_rows(unsigned char* out, const unsigned char* in, int32_t w, int32_t rows,
              int32_t count) {
  if constexpr (Longest < 8 && Shortest >= 4 && zero_keeps_pixel<Mode>) {
    // A row at a time as one 8-byte word where the 8 bytes lie in the frame
    // buffer: every row, unless the last one ends at its very last pixels.
    if ((out - vmem) + (rows - 1) * kScreenWidth + 8 <= kScreenWidth * kScreenHeight) {
      // Every row but the last is followed in the block by another of w >=
      // 4 bytes, so the 8 bytes from its first drawn pixel lie in the block.
      const uint64_t span_bytes = ~uint64_t(0) >> (8 * (8 - count));
      Pixels8 span;
      std::memcpy(&span, &span_bytes, 8);
      for (int32_t y = 1; y < rows; ++y, in += w, out += kScreenWidth)
        combine_eight_read_whole<Mode>(out, in, span);
      if (rows == 1) {
        combine_eight<Mode>(out, in, count);
        return;
      }
      // The last row: the 8 bytes that end with its last drawn pixel lie in
      // the block, since at least one row of w >= 4 bytes lies before it.
      uint64_t word;
      std::memcpy(&word, in + count - 8, 8);
      word >>= 8 * (8 - count);
      Pixels8 colours;
      std::memcpy(&colours, &word, 8);
      combine_eight_bytes<Mode>(out, colours);
      return;
    }
    put_rows_out_of_line<Mode, Shortest, Longest>(out, in, w, rows, count);
  } else {
    put_rows_each<Mode, Shortest, Longest>(out, in, w, rows, count);
  }
}

// The row routines by mode and by width class (1..3, 4..7, 8..15, 16 and
// more columns) in one flat table, so that put() reaches the loop for a
// board cell through one load and one call, without a branch on the mode or
// the width.
using PutRows = void (*)(unsigned char*, const unsigned char*, int32_t, int32_t, int32_t);
constexpr int kWidthClasses = 4;
template <int Mode>
constexpr std::array<PutRows, kWidthClasses> rows_of_mode() {
  return {put_rows<Mode, 1, 3>, put_rows<Mode, 4, 7>, put_rows<Mode, 8, 15>,
          put_rows<Mode, 16, 255>};
}
constexpr std::array<std::array<PutRows, kWidthClasses>, 7> kPutRows = {
    rows_of_mode<0>(), rows_of_mode<1>(), rows_of_mode<2>(), rows_of_mode<3>(),
    rows_of_mode<4>(), rows_of_mode<5>(), rows_of_mode<6>()};
// The width class of a count of 0..255 columns, looked up: one load
// instead of three comparisons.
constexpr std::array<uint8_t, 256> kWidthClass = [] {
  std::array<uint8_t, 256> classes{};
  for (int count = 0; count < 256; ++count)
    classes[count] = uint8_t((count >= 4) + (count >= 8) + (count >= 16));
  return classes;
}();
inline int width_class(int32_t count) { return kWidthClass[uint8_t(count)]; }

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
    if (before > 0) std::memset(out, 0, std::size_t(before));
    std::memcpy(out + before, vmem + pixel_offset(cols.first, y), std::size_t(cols.count));
    if (after > 0) std::memset(out + before + cols.count, 0, std::size_t(after));
  }
}

void put(int16_t x1, int16_t y1, unsigned char* picture, int16_t mode) {
  if (!is_draw_mode(mode)) return;
  const int32_t w = picture[0], h = picture[1];
  if (w == 0 || h == 0) return;
  if (x1 >= 0 && y1 >= 0 && x1 + w <= kScreenWidth && y1 + h <= kScreenHeight) {
    // Wholly on the screen, as the board's cells always are.
    kPutRows[mode][width_class(w)](vmem + pixel_offset(x1, y1), picture + 2, w, h, w);
    return;
  }
  // Partly off the screen: only the rows and columns on it.
  const Visible cols = visible_columns(x1, int32_t(x1) + w - 1);
  const int32_t top = std::max(int32_t(y1), int32_t(0));
  const int32_t bottom = std::min(int32_t(y1) + h - 1, kScreenHeight - 1);
  if (cols.count == 0 || top > bottom) return;
  const unsigned char* in = picture + 2 + (top - y1) * w + (cols.first - x1);
  kPutRows[mode][width_class(cols.count)](vmem + pixel_offset(cols.first, top), in, w,
                                          bottom - top + 1, cols.count);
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
  unsigned char* const first = vmem + pixel_offset(left, top);
  unsigned char* out = first;
  for (int32_t y = top; y <= bottom; ++y, out += kScreenWidth) {
    if (y - top >= ypicsize && width == kScreenWidth) {
      // Whole rows lie back to back: the rows drawn so far, a whole number
      // of tile heights, copied as one block after them, doubling each time.
      const int32_t rows = bottom - top + 1;
      for (int32_t done = y - top; done < rows; done *= 2) {
        const int32_t block = std::min(done, rows - done);
        std::memcpy(first + done * kScreenWidth, first, std::size_t(block * kScreenWidth));
      }
      return;
    }
    if (y - top >= ypicsize) {
      // The tiling repeats every ypicsize rows: this row is the one that
      // many rows up.
      std::memcpy(out, out - ypicsize * kScreenWidth, std::size_t(width));
      continue;
    }
    const unsigned char* picrow = pic + 2 + wrap(y + yoffset, ypicsize) * xpicsize;
    // The row: up to the first tile's edge, then whole tile widths, the
    // first from the picture and the others copied from the row itself,
    // doubling each time (a run of fewer than 16 pixels in a few word
    // stores rather than a call of memcpy).
    const int32_t lead = std::min((xpicsize - firstcx) % xpicsize, width);
    combine_span<kModeReplace>(out, picrow + firstcx, lead);
    unsigned char* const tiles = out + lead;  // tiles[i] is picrow[i % xpicsize]
    const int32_t rest = width - lead;
    int32_t done = std::min(xpicsize, rest);
    combine_span<kModeReplace>(tiles, picrow, done);
    // done is a whole number of tile widths until the last copy.
    while (done < rest) {
      const int32_t copy = std::min(done, rest - done);
      combine_span<kModeReplace>(tiles + done, tiles, copy);
      done += copy;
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
