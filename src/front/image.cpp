/*
 * Turns colour numbers into 32-bit pixels and lays the mouse arrow over them. The table made from
 * the DAC serves the row conversion; the cursor has to be drawn after it, as converting the same
 * rows again overwrites the arrow.
 */
#include "front/image.hpp"

#include <iterator>

namespace front {

namespace {
// '#' edge, 'o' fill; the tip, the hot spot, is the top-left corner.
constexpr const char* kArrow[] = {
    "#",
    "##",
    "#o#",
    "#oo#",
    "#ooo#",
    "#oooo#",
    "#ooooo#",
    "#oooooo#",
    "#ooooooo#",
    "#oooooooo#",
    "#ooooo#####",
    "#oo#oo#",
    "#o# #oo#",
    "##  #oo#",
    "#    #oo#",
    "     #oo#",
    "      ##",
};
static_assert(std::size(kArrow) == kCursorHeight);
constexpr std::uint32_t kEdge = 0xFF000000, kFill = 0xFFFFFFFF;
}  // namespace

ColourTable argb_colours(const pc::DacTable& dac) {
  ColourTable t{};
  for (int i = 0; i < 256; ++i)
    t[i] = 0xFF000000u | std::uint32_t(pc::dac_to_8bit(dac[i].red)) << 16 |
           std::uint32_t(pc::dac_to_8bit(dac[i].green)) << 8 | pc::dac_to_8bit(dac[i].blue);
  return t;
}

void convert_rows(const std::uint8_t* pixels, const ColourTable& colours, std::uint32_t* out,
                  int first, int count) {
  // first 2 and count 3 cover pixels 640 up to 1600, at the same offsets in both buffers.
  const int begin = first * pc::kScreenWidth, end = (first + count) * pc::kScreenWidth;
  for (int i = begin; i < end; ++i) out[i] = colours[pixels[i]];
}

void draw_mouse_cursor(std::uint32_t* image, int x, int y) {
  int row = 0;
  for (const char* line : kArrow) {
    int py = y + row++;
    if (py < 0 || py >= pc::kScreenHeight) continue;
    for (int col = 0; line[col]; ++col) {
      int px = x + col;
      if (px < 0 || px >= pc::kScreenWidth || line[col] == ' ') continue;
      image[py * pc::kScreenWidth + px] = line[col] == '#' ? kEdge : kFill;
    }
  }
}

}  // namespace front
