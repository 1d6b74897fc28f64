// Inside media: drawtext() in a font 4 to 8 pixels wide, the way most text
// is drawn. The runs of glyphs whose cells lie wholly on the screen go
// through cell_rows.hpp, a row or two rows of a glyph as one vector; the
// codes that move the pen, and glyphs partly off the screen or of another
// size than the font's, as draw_glyph() draws them.
#pragma once

#include <cstdint>

namespace zelbrock {

// The font widths drawn so: a cell's row is read and written as 8 bytes,
// or as two overlapping groups of 4.
inline constexpr int kNarrowestCellFont = 4;
inline constexpr int kWidestCellFont = 8;

// Draws a string of at least two codes in the current font (xfontsize
// kNarrowestCellFont to kWidestCellFont) in a draw mode 0..6, as drawtext()
// does.
void draw_text_in_cells(int16_t x, int16_t y, const unsigned char* string, unsigned char colour,
                        int mode);

}  // namespace zelbrock
