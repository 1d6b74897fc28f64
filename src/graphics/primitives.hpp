// The frame buffer and the drawing primitives: pixels, lines, boxes,
// circles, horizontal spans, clearing the screen, and sgn.
//
// The screen is 320 x 200 bytes, one colour number each, rows without gaps:
// pixel (x, y) is vmem[y * 320 + x]. Every drawing goes straight into it.
//
// Draw modes (the `mode` argument), combining colour c with the pixel p
// already on screen:
//   0  c             replace
//   1  p ^ c         exclusive-or (drawing twice restores the screen)
//   2  p | c         or
//   3  p & c         and
//   4  c unless c=0  colour 0 is transparent
//   5  c where p=0   draws only onto pixels of colour 0
//   6  p + c         add, modulo 256
//   any other value, negative ones included, draws nothing.
// For the area operations box, circle (and polygon, polygon.hpp) mode 4
// draws the outline in mode 0 instead and leaves the inside alone.
#pragma once

#include <cstdint>

namespace zelbrock {

inline constexpr int16_t kScreenWidth = 320;
inline constexpr int16_t kScreenHeight = 200;

// The mode-19 frame buffer at A000:0000, fixed for the whole run.
extern unsigned char* const vmem;

// One pixel in a draw mode; off-screen pixels are skipped.
// Called by line() and scaleput(), and by anyone plotting single points.
void putpixel(int16_t x, int16_t y, unsigned char colour, char mode);

// The pixel's colour, 0 off screen. Signed: colours 128..255 come back
// negative. No caller in the game.
char getpixel(int16_t x, int16_t y);

// A straight line from (x1, y1) to (x2, y2), both ends included, through
// putpixel (clipped pixel by pixel). max(|dx|, |dy|) + 1 pixels; an exact
// half step goes to the pixel farther from the start, so a line and its
// reverse may differ in the middle. Called by polygon()'s outline mode.
void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, unsigned char colour, char mode);

// A rectangle with the corners (x1, y1) and (x2, y2), both included, in
// either order. Each coordinate is clamped to the screen (not clipped), so a
// box wholly off one side is drawn along that edge. The low 8 bits of
// `colour` are drawn: colour -4 in mode 6 darkens by 4. Mode 4 draws the
// border in mode 0. Called throughout the play screen and the dialogs.
void box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, char mode);

// A filled circle (columns drawn by box, so clamped as box is) or, in mode
// 4, its outline (clipped pixel by pixel). A radius below 1 is negated; 0
// counts as 1. No caller in the game.
void circle(int16_t cx, int16_t cy, int16_t radius, unsigned char colour, char mode);

// The span from (x1, y) to (x2, y), both ends included, in either order.
// Clipped to the screen: columns to 0..319, a row off the screen draws
// nothing. Called by polygon() for each filled row.
void hline(int16_t x1, int16_t x2, int16_t y, unsigned char colour, char mode);

// Sets all 64000 bytes of the frame buffer to 0. Called by the high-score
// screen.
void cls();

// 1, 0 or -1. Called by the line and edge walkers, calcrotarea() and the
// play loop.
char sgn(int16_t val);

}  // namespace zelbrock
