// Scaled and rotated pictures, and the rotated tiling of a background. No
// caller in the game.
//
// Angles are radians; y grows downwards, so a positive angle turns rotput()
// clockwise on the screen. Sine and cosine are fixed point with 8 fraction
// bits (6 in roterase()), truncated towards zero, and the fraction bits of a
// product are dropped rounding down. The products are taken wide, so that
// pictures of any size and any scale turn without wrapping.
// The pivot (xoffset, yoffset) is a point of the picture, in its pixels from
// the top-left corner, placed on the screen point (centerx, centery).
#pragma once

#include <cstdint>

namespace zelbrock {

// Draws the picture at (x1, y1) sampled every xscale columns and yscale
// rows (above 1 shrinks, below 1 enlarges): w / xscale + 1 columns by
// h / yscale + 1 rows through putpixel(). When w / xscale is whole, the
// last column samples the byte after each row, the first pixel of the next
// row (held at the block's last pixel on its last row); a sample row beyond
// the picture repeats its last row. A scale of 0 or below, or an empty
// picture, draws nothing.
void scaleput(int16_t x1, int16_t y1, float xscale, float yscale, unsigned char* pic, char mode);

// Where the picture's corners land when rotput() draws it: top-left,
// top-right, bottom-left, bottom-right into px[0..3], py[0..3], the right
// and bottom ones a pixel beyond the last pixel. A scale of 0 counts as 1.
void calccorners(int16_t centerx, int16_t centery, int16_t xoffset, int16_t yoffset, float ang,
                 float scale, unsigned char* pic, int16_t* px, int16_t* py);

// The screen rectangle (inclusive, clamped to the screen) to refresh around
// the picture as rotput() draws it. A scale of 0 counts as 1.
void calcrotarea(int16_t centerx, int16_t centery, int16_t xoffset, int16_t yoffset, float ang,
                 float scale, unsigned char* pic, int16_t* x1, int16_t* y1, int16_t* x2,
                 int16_t* y2);

// Draws the picture turned by ang about the pivot and enlarged by scale (0
// counts as 1) in a draw mode, c being the picture pixel traced back from
// each screen pixel. With ang 0 and scale 1 it draws as put() at
// (centerx - xoffset, centery - yoffset).
void rotput(int16_t centerx, int16_t centery, int16_t xoffset, int16_t yoffset, float ang,
            float scale, unsigned char* pic, char mode);

// Refills the rectangle (x1, y1)-(x2, y2), clamped to the screen, with the
// picture tiled as erase() tiles it with offsets 0, the tiling turned by
// -ang and enlarged by scale about the screen point (centerx, centery).
// Reversed corners fill nothing; so do a scale of 0 and an empty picture.
void roterase(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t centerx, int16_t centery,
              float ang, float scale, unsigned char* pic);

}  // namespace zelbrock
