// Inside media: a glyph as a font holds it, and drawing one the plain way,
// clipped to the screen: how putfont() draws, and how drawtext() draws a
// single character and whatever its runs of whole cells leave (glyphs
// partly off the screen, or of another size than the font's).
#pragma once

#include <cstdint>

namespace zelbrock {

// A font's glyphs, one for every character code.
inline constexpr int kGlyphs = 256;
// The bytes before a glyph's pixels: its width, then its height.
inline constexpr int kGlyphHeader = 2;

// Draws `glyph` with its top-left pixel at (x1, y1) in a draw mode 0..6,
// clipped pixel by pixel to the screen.
void draw_glyph(int16_t x1, int16_t y1, const unsigned char* glyph, unsigned char colour, int mode);

}  // namespace zelbrock
