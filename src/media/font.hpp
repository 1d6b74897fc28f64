// Bitmap fonts and text: the two font slots, the font file format, loading,
// releasing and saving a font, the bit stream behind the file, and drawing
// strings and single glyphs straight into the frame buffer.
//
// A font is 256 glyphs of one size, one for every character code. In memory
// each glyph is a picture block of its own heap allocation: byte 0 the
// width, byte 1 the height, then one byte per pixel row by row, non-zero
// where the glyph is set (ink).
//
// Font file (.blf): byte 0 the glyph width w, byte 1 the height h, then the
// glyphs of codes 0..255 as one continuous bit stream of w * h bits each, row
// by row from the top, each row from the left; within a byte the earliest
// bit is bit 7. 256 * w * h bits are always whole bytes, so the stream fills
// exactly 32 * w * h bytes. save_font() writes one more byte of 0 (its final
// flush always completes a byte); load_font() ignores anything after the
// stream.
#pragma once

#include <cstdint>

#include "machine/runtime.hpp"

namespace zelbrock {

// --- the two font slots ----------------------------------------------------------
// The current font, which every drawing uses and which alone is ever loaded,
// released or drawn: null when none is loaded, else a table of 256 glyph
// pointers. xfontsize is the horizontal advance per character, yfontsize the
// line advance; every screen lays itself out from them.
extern unsigned char** font;
extern unsigned char xfontsize;
extern unsigned char yfontsize;
// The second font, only kept and swapped.
extern unsigned char** font2;
extern unsigned char xfontsize2;
extern unsigned char yfontsize2;

// Exchanges the current and the second font (table and both sizes); twice
// restores everything. Called by main() between loading the two fonts, and
// around a game and the game-style choice, where the small font is wanted.
void toggle_fonts();

// Loads a font file into the current slot, releasing the current font first.
// 1 when loaded; 0 when memory ran out, in which case the current font is
// null and the sizes keep the new file's header values. Glyph pixels past the
// end of a short file read as set. A file that cannot be opened, or that is
// too short for its two size bytes, changes nothing (the old font keeps
// drawing) and gives 0. Called by main() at
// start for "6x6.blf" and "scrib.blf".
char load_font(const char* name);
inline char load_font(const unsigned char* name) {
  return load_font(reinterpret_cast<const char*>(name));
}

// Releases the current font's glyphs and table and sets font to null; the
// sizes and the second font stay. Nothing happens when font is null. Called
// by load_font().
void unload_font();

// Writes the current font to a font file, sizes taken from xfontsize and
// yfontsize. Nothing happens (no file is made) when font is null or the file
// cannot be created. No caller in the game; the asset builder makes the
// game's fonts with it.
void save_font(const char* name);
inline void save_font(const unsigned char* name) {
  save_font(reinterpret_cast<const char*>(name));
}

// The bit stream. One reader state and one writer state serve every file of
// the run and are never reset: a complete font is whole bytes, so each file
// starts on a fresh byte.
//
// The next bit of an open stream, from bit 7 of each byte down: 1 or 0, or -1
// once the end of the file was found and no bit is left. The failed read at
// the end counts as a byte of eight set bits, so those come before the
// first -1. Called by load_font().
char readbit(FILE* fin);
// Appends one bit (1 for any non-zero bitval); -1 flushes by padding with 0
// bits to a whole byte, which is a whole byte of 0 when none is pending.
// Every eighth bit writes a byte. Called by save_font().
void writebit(FILE* fout, char bitval);

// --- text --------------------------------------------------------------------
// Draws a zero-terminated string with its first cell's top-left pixel at
// (x, y), each character xfontsize further right. Control codes move the pen
// and draw nothing: 8 back one cell (no erasing), 9 four cells on, 10 down a
// line, 11 down four lines, 13 back to x and down a line; every other code,
// 12 included, is drawn as its glyph. No wrapping; each glyph is clipped to
// the screen. Called by every screen and dialog that shows text.
void drawtext(int16_t x, int16_t y, const unsigned char* string, unsigned char colour, char mode);
inline void drawtext(int16_t x, int16_t y, const char* string, unsigned char colour, char mode) {
  drawtext(x, y, reinterpret_cast<const unsigned char*>(string), colour, mode);
}

// Draws the glyph of character code `picnum` of the current font with its
// top-left pixel at (x1, y1), clipped pixel by pixel to the screen. The mode
// is taken modulo 7 with the sign of the dividend (7 is 0, -7 is 0); a
// negative remainder draws nothing. With v the colour where the glyph is set
// and 0 where it is clear, the screen pixel p becomes:
//   0  v            an opaque cell
//   1  p ^ v        2  p | v        3  p & v
//   4  colour where the glyph is set, even colour 0; p elsewhere
//   5  v where p is 0
//   6  p + v, modulo 256
// So text drawn in mode 4 is removed by drawing it again in mode 4 with
// colour 0. Nothing is drawn without a current font. Called by drawtext().
void putfont(int16_t x1, int16_t y1, unsigned char picnum, unsigned char colour, char mode);

}  // namespace zelbrock
