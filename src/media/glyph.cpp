#include "media/glyph.hpp"

#include <cstring>

#include "graphics/draw_mode.hpp"
#include "graphics/primitives.hpp"

namespace zelbrock {
namespace {

// One row of a glyph onto the screen: `count` glyph pixels from `glyph` onto
// `count` screen pixels from `screen`, a pixel at a time.
template <int Mode>
void glyph_row(unsigned char* screen, const unsigned char* glyph, int count, unsigned char colour) {
  for (int i = 0; i < count; ++i)
    screen[i] = combine_stencil<Mode>(screen[i], zero_lanes(glyph[i]), colour);
}

// A row of Size to 2 * Size - 1 pixels as its first and its last group of
// Size (a vector of 4 or 8 pixels). Where the two groups overlap both are
// worked out from the pixels as they were, so they agree.
template <int Mode, class Group>
void glyph_row_groups(unsigned char* screen, const unsigned char* glyph, int count,
                      unsigned char colour) {
  constexpr int kSize = sizeof(Group);
  Group colours;
  std::memset(&colours, colour, kSize);
  Group p0, g0;
  std::memcpy(&p0, screen, kSize);
  std::memcpy(&g0, glyph, kSize);
  if (count == kSize) {  // one group is the whole row (the 8-pixel font)
    p0 = combine_stencil<Mode>(p0, zero_lanes(g0), colours);
    std::memcpy(screen, &p0, kSize);
    return;
  }
  Group p1, g1;
  std::memcpy(&p1, screen + count - kSize, kSize);
  std::memcpy(&g1, glyph + count - kSize, kSize);
  p0 = combine_stencil<Mode>(p0, zero_lanes(g0), colours);
  p1 = combine_stencil<Mode>(p1, zero_lanes(g1), colours);
  std::memcpy(screen, &p0, kSize);
  std::memcpy(screen + count - kSize, &p1, kSize);
}

// All the visible rows of a glyph, `count` pixels of each, the way to draw
// a row chosen once: rows of 4 to 15 pixels (the game's fonts are 6 and 8
// wide) in groups, others a pixel at a time.
template <int Mode>
void glyph_rows(unsigned char* screen, const unsigned char* glyph, int width, int rows, int count,
                unsigned char colour) {
  for (int row = 0; row < rows; ++row, screen += kScreenWidth, glyph += width) {
    if (count >= 4 && count < 8) glyph_row_groups<Mode, Pixels4>(screen, glyph, count, colour);
    else if (count >= 8 && count < 16) glyph_row_groups<Mode, Pixels8>(screen, glyph, count, colour);
    else glyph_row<Mode>(screen, glyph, count, colour);
  }
}

}  // namespace

void draw_glyph(int16_t x1, int16_t y1, const unsigned char* glyph, unsigned char colour, int mode) {
  const int width = glyph[0];
  const int height = glyph[1];
  // Clip once: the glyph columns and rows that land on the screen.
  const int first_col = x1 < 0 ? -x1 : 0;
  const int last_col = x1 + width > kScreenWidth ? kScreenWidth - x1 : width;  // one past
  const int first_row = y1 < 0 ? -y1 : 0;
  const int last_row = y1 + height > kScreenHeight ? kScreenHeight - y1 : height;
  const int count = last_col - first_col;
  if (count <= 0 || first_row >= last_row) return;

  const unsigned char* pixels = glyph + kGlyphHeader + first_row * width + first_col;
  unsigned char* screen = vmem + (y1 + first_row) * kScreenWidth + x1 + first_col;
  const int rows = last_row - first_row;
  with_mode(mode, [&]<int M>() { glyph_rows<M>(screen, pixels, width, rows, count, colour); });
}

}  // namespace zelbrock
