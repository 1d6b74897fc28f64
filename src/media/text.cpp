#include "media/font.hpp"

#include <cstring>

#include "graphics/draw_mode.hpp"
#include "media/glyph.hpp"
#include "media/text_cells.hpp"
#include "media/text_pen.hpp"

namespace zelbrock {
namespace {

// The mode as text takes it: modulo 7 with the sign of the dividend (7 is
// 0, -7 is 0), so that a negative remainder, which draws nothing, stays
// negative. The modes callers use, 0 to 6, without the division.
int text_mode(char mode) { return mode >= 0 && mode < kDrawModes ? mode : mode % kDrawModes; }

// drawtext() glyph by glyph, for fonts of other widths than the cells take.
[[gnu::noinline]] void text_by_glyphs(int16_t x, int16_t y, const unsigned char* string,
                                      unsigned char colour, int mode) {
  const std::size_t length = std::strlen(reinterpret_cast<const char*>(string));
  const int16_t initx = x;
  for (std::size_t n = 0; n < length; ++n) {
    while (move_pen(string[n], x, y, initx))
      if (++n == length) return;
    draw_glyph(x, y, font[string[n]], colour, mode);
    x = static_cast<int16_t>(x + xfontsize);
  }
}

}  // namespace

void drawtext(int16_t x, int16_t y, const unsigned char* string, unsigned char colour, char mode) {
  // Without a font, or in a mode that draws nothing, the pen only moves.
  if (font == nullptr) return;
  const int text = text_mode(mode);
  if (text < 0) return;
  if (string[0] == 0) return;
  // A single character costs less the way putfont() draws it than the
  // setting up of a line does.
  if (string[1] == 0) {
    const unsigned char code = string[0];
    if (!moves_pen(code)) draw_glyph(x, y, font[code], colour, text);
    return;
  }
  if (xfontsize >= kNarrowestCellFont && xfontsize <= kWidestCellFont) {
    draw_text_in_cells(x, y, string, colour, text);
    return;
  }
  text_by_glyphs(x, y, string, colour, text);
}

void putfont(int16_t x1, int16_t y1, unsigned char picnum, unsigned char colour, char mode) {
  if (font == nullptr) return;
  const int text = text_mode(mode);
  if (text >= 0) draw_glyph(x1, y1, font[picnum], colour, text);
}

}  // namespace zelbrock
