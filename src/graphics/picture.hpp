// Pictures in memory. A picture block is byte 0 the width w, byte 1 the
// height h (each 0..255), then w * h colour bytes row by row; the pixel in
// column i of row j is byte 2 + j * w + i. Blocks belong to the caller;
// nothing here allocates. Colour 0 is transparent to put() mode 4 and to
// touching().
#pragma once

#include <cstdint>

#include "machine/geoclass.hpp"

namespace zelbrock {

// Saves the rectangle with the corners (x1, y1) and (x2, y2), both included,
// in either order, into `picture` (which needs 2 + w * h bytes). Positions
// off the screen are stored as 0. A rectangle wider or taller than 255
// pixels does not fit the header and is refused: nothing is written.
// Called by the dialogs before they draw over an area or under the pointer.
void get(int16_t x1, int16_t y1, int16_t x2, int16_t y2, unsigned char* picture);

// Draws the picture with its top-left corner at (x1, y1) in a draw mode
// (primitives.hpp; mode 4 skips picture pixels of colour 0), clipped to the
// screen. Called by the cell drawing and by the dialogs to restore saved
// areas and draw the pointer.
void put(int16_t x1, int16_t y1, unsigned char* picture, int16_t mode);
void put(pointtype point, unsigned char* picture, int16_t mode);

// Refills the rectangle (x1, y1)-(x2, y2), corners in either order and
// clamped to the screen, from `pic` tiled over the whole screen: screen
// pixel (x, y) shows picture pixel ((x + xoffset) mod w, (y + yoffset) mod
// h), colour 0 included; negative sums wrap into the tiling too. A picture
// of width or height 0 draws nothing. Called by the play loop, the
// high-score screen and the menu screen with both offsets 0.
void erase(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t xoffset, int16_t yoffset,
           unsigned char* pic);

// 1 if picture 1 placed at (x1, y1) and picture 2 at (x2, y2) meet, else 0.
// Mode 0 tests the boxes only (boxes that share just an edge count as
// meeting); other modes need a common position where both pictures are not
// 0. Sizes are read as unsigned bytes. No caller in the game.
char touching(int16_t x1, int16_t y1, char* pic1, int16_t x2, int16_t y2, char* pic2, char mode);

}  // namespace zelbrock
