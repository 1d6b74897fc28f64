/*
 * Measures text, paints raised faces and sizes save blocks for the dialogs.
 */
#include "dialogs/dialog_draw.hpp"

#include <cstring>

#include "graphics/primitives.hpp"
#include "machine/runtime.hpp"
#include "media/font.hpp"

namespace zelbrock {

int16_t text_width(const char* text) { return int16_t(std::strlen(text) * xfontsize); }

void draw_raised(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool dark_edge_first) {
  if (dark_edge_first) box(int16_t(x1 + 1), int16_t(y1 + 1), x2, y2, kDarkEdge, kOutline);
  box(x1, y1, int16_t(x2 - 1), int16_t(y2 - 1), kLightEdge, kOutline);
  if (!dark_edge_first) box(int16_t(x1 + 1), int16_t(y1 + 1), x2, y2, kDarkEdge, kOutline);
  // The two outlines overlap only inside this rectangle, so the fill hides which edge was drawn
  // first.
  box(int16_t(x1 + 1), int16_t(y1 + 1), int16_t(x2 - 1), int16_t(y2 - 1), kFace, kReplace);
}

unsigned char* allocate_area(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // Corners may come in either order; x 10 to 19 and y 5 to 8 give 10 x 4 pixels, 42 bytes with
  // the two size bytes.
  const int32_t w = x2 >= x1 ? x2 - x1 + 1 : x1 - x2 + 1;
  const int32_t h = y2 >= y1 ? y2 - y1 + 1 : y1 - y2 + 1;
  auto* area = static_cast<unsigned char*>(malloc(std::size_t(w) * std::size_t(h) + 2));
  if (area) area[0] = area[1] = 0;
  return area;
}

}  // namespace zelbrock
