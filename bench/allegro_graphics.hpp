// The same drawing operations on an Allegro 4 8-bit memory bitmap, for the
// graphics benchmark to compare against. Kept apart so that allegro.h (its
// global line(), polygon(), ... and macros) stays in allegro_graphics.cpp.
#pragma once

#include <cstdint>

namespace allegro_bench {

struct Line {
  int x1, y1, x2, y2;
};

// install_allegro(SYSTEM_NONE) and a 320 x 200 8-bit memory bitmap; a colour
// map that adds, so that the translucent mode is our mode 6. False when
// Allegro cannot start.
bool start();

void clear();                                               // clear_bitmap
void rectfill(int x1, int y1, int x2, int y2, int colour);  // solid
void rectfill_add(int x1, int y1, int x2, int y2, int colour);  // DRAW_MODE_TRANS, adding map
void hline(int x1, int y, int x2, int colour);
void lines(const Line* lines, int count, int colour);
void triangle(int x1, int y1, int x2, int y2, int x3, int y3, int colour);
void polygon(int points, const int* xy, int colour);
void triangle_add(int x1, int y1, int x2, int y2, int x3, int y3, int colour);

// A sprite bitmap made from a picture block (byte 0 w, byte 1 h, pixels).
int make_sprite(const unsigned char* block);
void blit(int sprite, int x, int y);         // copy, colour 0 included
void draw_sprite(int sprite, int x, int y);  // colour 0 transparent
// Tiles the sprite over the rectangle (x1, y1)-(x2, y2) of the bitmap, the
// tiles laid from (0, 0) and clipped to the rectangle.
void blit_tiles(int sprite, int x1, int y1, int x2, int y2);
// A bitmap of w x h for blit_from_screen.
int make_bitmap(int w, int h);
// Copies the bitmap's size from the screen at (x, y) into it.
void blit_from_screen(int bitmap, int x, int y);
// textout_ex with Allegro's own 8 x 8 font; opaque: the cells' background
// in colour 0, else left alone.
void text(const char* text, int x, int y, int colour, bool opaque);
// rotate_sprite: top-left at (x, y), turned by `radians` about its centre.
void rotate_sprite(int sprite, int x, int y, double radians);

// The bitmap's pixels, 320 x 200, for a check that both sides drew alike.
const std::uint8_t* pixels();

}  // namespace allegro_bench
