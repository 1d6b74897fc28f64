/*
 * Draws with Allegro 4 into one shared 320 x 200 8-bit memory bitmap, with no window involved.
 * start() has to succeed before the other calls, which all work on the bitmap it creates. Sprites
 * and capture bitmaps share one list, and the int handles that callers hold are indexes into it.
 * Translucent fills and tiling change Allegro's mode or the clip and put it back, so the next call
 * starts from solid drawing and the full clip.
 */
#define ALLEGRO_NO_MAGIC_MAIN
#include "allegro_graphics.hpp"

#include <allegro.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace allegro_bench {

namespace {
BITMAP* screen_bitmap = nullptr;
COLOR_MAP add_map;
// Entries are only appended, so a handle keeps its meaning.
std::vector<BITMAP*> sprites;
}  // namespace

bool start() {
  if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) return false;
  screen_bitmap = create_bitmap_ex(8, 320, 200);
  if (screen_bitmap == nullptr) return false;
  // data[colour][pixel]: the translucent drawing of 8-bit bitmaps.
  for (int c = 0; c < PAL_SIZE; ++c)
    for (int p = 0; p < PAL_SIZE; ++p) add_map.data[c][p] = static_cast<unsigned char>(c + p);
  // Allegro keeps this pointer, so the map must outlive the drawing. Its sums wrap at 256: colour
  // 10 over pixel 250 gives 4.
  color_map = &add_map;
  clear_bitmap(screen_bitmap);
  return true;
}

void clear() { clear_bitmap(screen_bitmap); }

void rectfill(int x1, int y1, int x2, int y2, int colour) {
  ::rectfill(screen_bitmap, x1, y1, x2, y2, colour);
}

void rectfill_add(int x1, int y1, int x2, int y2, int colour) {
  drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
  ::rectfill(screen_bitmap, x1, y1, x2, y2, colour);
  solid_mode();
}

void hline(int x1, int y, int x2, int colour) { ::hline(screen_bitmap, x1, y, x2, colour); }

void lines(const Line* lines, int count, int colour) {
  for (int i = 0; i < count; ++i)
    ::line(screen_bitmap, lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2, colour);
}

void triangle(int x1, int y1, int x2, int y2, int x3, int y3, int colour) {
  ::triangle(screen_bitmap, x1, y1, x2, y2, x3, y3, colour);
}

void polygon(int points, const int* xy, int colour) {
  ::polygon(screen_bitmap, points, xy, colour);
}

void triangle_add(int x1, int y1, int x2, int y2, int x3, int y3, int colour) {
  drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
  ::triangle(screen_bitmap, x1, y1, x2, y2, x3, y3, colour);
  solid_mode();
}

int make_sprite(const unsigned char* block) {
  const int w = block[0], h = block[1];
  BITMAP* b = create_bitmap_ex(8, w, h);
  // In a block 60 wide, pixel (3, 2) is byte 2 + 2 * 60 + 3 = 125.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->line[y][x] = block[2 + y * w + x];
  sprites.push_back(b);
  return int(sprites.size()) - 1;
}

void blit(int sprite, int x, int y) {
  BITMAP* s = sprites[sprite];
  ::blit(s, screen_bitmap, 0, 0, x, y, s->w, s->h);
}

void draw_sprite(int sprite, int x, int y) { ::draw_sprite(screen_bitmap, sprites[sprite], x, y); }

void blit_tiles(int sprite, int x1, int y1, int x2, int y2) {
  BITMAP* s = sprites[sprite];
  set_clip_rect(screen_bitmap, x1, y1, x2, y2);
  // Rounds down to the tile grid: with 60 x 50 tiles, a corner at (124, 49) starts from (120, 0),
  // and the clip cuts the overhang.
  for (int y = y1 / s->h * s->h; y <= y2; y += s->h)
    for (int x = x1 / s->w * s->w; x <= x2; x += s->w)
      ::blit(s, screen_bitmap, 0, 0, x, y, s->w, s->h);
  set_clip_rect(screen_bitmap, 0, 0, 319, 199);
}

int make_bitmap(int w, int h) {
  sprites.push_back(create_bitmap_ex(8, w, h));
  return int(sprites.size()) - 1;
}

void blit_from_screen(int bitmap, int x, int y) {
  BITMAP* b = sprites[bitmap];
  ::blit(screen_bitmap, b, x, y, 0, 0, b->w, b->h);
}

void text(const char* text, int x, int y, int colour, bool opaque) {
  textout_ex(screen_bitmap, font, text, x, y, colour, opaque ? 0 : -1);
}

// Half a radian becomes about 20.4 units, passed as 16.16 fixed point.
void rotate_sprite(int sprite, int x, int y, double radians) {
  // Allegro's angles run 256 to the circle.
  ::rotate_sprite(screen_bitmap, sprites[sprite], x, y, ftofix(radians * 128.0 / M_PI));
}

// A memory bitmap's rows lie end to end, so pixel (x, y) is at y * 320 + x.
const std::uint8_t* pixels() { return screen_bitmap->line[0]; }

}  // namespace allegro_bench
