/*
 * Turns board cells into pixel positions and game counters into centred text. Pieces are drawn
 * cell by cell through the routine that places one cell picture, and the status lines share one
 * formatter. The frames and the preview label are added to the pixels beneath, so drawscreen needs
 * a freshly laid background: a second call on top would change those colours again.
 */
#include "game/screen.hpp"

#include <cstring>

#include "graphics/picture.hpp"
#include "graphics/primitives.hpp"
#include "machine/runtime.hpp"
#include "media/font.hpp"

namespace zelbrock {

namespace {

constexpr int16_t kGlowRings = 9;
constexpr int16_t kTextCentre = 160;
constexpr unsigned char kTextColour = 80;
constexpr unsigned char kPreviewLabelColour = 128;
constexpr char kOpaqueText = 0;
constexpr char kAddedText = 6;

int16_t font_width() { return int16_t(xfontsize); }
int16_t font_height() { return int16_t(yfontsize); }

// A status line: the label's trailing blank gives way to the number, so a
// score of 1250 reads "Score:1250".
void draw_status_line(const char* label, const char* number, int16_t y) {
  char text[30];
  std::strcpy(text, label);
  std::strcpy(text + std::strlen(text) - 1, number);
  int16_t length = int16_t(std::strlen(text));
  int16_t x = int16_t(kTextCentre - (length * font_width()) / 2);
  // Mode 0 overwrites the old digits without a separate erase, but a shorter line would leave the
  // ends of a longer one standing.
  drawtext(x, y, text, kTextColour, kOpaqueText);
}

}  // namespace

void draw_chunk(int16_t x, int16_t y, unsigned char chunktype) {
  put(int16_t(zerox + kChunkWidth * x), int16_t(zeroy + kChunkHeight * y), chunkpic[chunktype], 0);
}

void draw_shape(shapetype shape, unsigned char mode) {
  unsigned char picture = mode == 0 ? 0 : static_cast<unsigned char>(shape.type);
  for (int n = 0; n < shape.numchunks; n++) {
    // Cells come from the record as it is now, so a piece must be erased before its position or
    // offsets change.
    draw_chunk(int16_t(shape.x + shape.chunkx[n]), int16_t(shape.y + shape.chunky[n]), picture);
  }
}

void highlight(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  constexpr int16_t depth = kGlowRings + 1;
  for (int16_t n = 1; n <= kGlowRings; n++) {
    int16_t colour = int16_t(depth - n);
    // The sides leave out the corners, which top and bottom have drawn.
    box(int16_t(x1 - n), int16_t(y1 - n), int16_t(x2 + n), int16_t(y1 - n), colour, 6);
    // Mode 6 adds, so a corner drawn twice would come out too bright.
    box(int16_t(x1 - n), int16_t(y2 + n), int16_t(x2 + n), int16_t(y2 + n), colour, 6);
    box(int16_t(x1 - n), int16_t(y1 - n + 1), int16_t(x1 - n), int16_t(y2 + n - 1), colour, 6);
    box(int16_t(x2 + n), int16_t(y1 - n + 1), int16_t(x2 + n), int16_t(y2 + n - 1), colour, 6);
  }
  box(x1, y1, x2, y2, 0, 0);
}

void drawscreen() {
  const int16_t w = font_width(), h = font_height();
  highlight(zerox, zeroy, int16_t(zerox + kBoardColumns * kChunkWidth - 1),
            int16_t(zeroy + kBoardRows * kChunkHeight - 1));
  // Cell columns 13 to 18 and rows 3 to 7, plus one pixel: room around the preview origin (16, 5).
  highlight(int16_t(zerox + 91), int16_t(zeroy + 18), int16_t(zerox + 133), int16_t(zeroy + 48));
  // The lines box holds 18 characters, the level box 9, the score box 12.
  highlight(int16_t(158 - 9 * w), 9, int16_t(162 + 9 * w), int16_t(10 + h));
  highlight(int16_t(160 - 4.5 * w - 2), 27, int16_t(4.5 * w + 160 + 2), int16_t(28 + h));
  highlight(int16_t(158 - 6 * w), 184, int16_t(162 + 6 * w), int16_t(185 + h));
  // The texts follow the frames because highlight blanks the inside of each box.
  draw_linescleared();
  draw_levelnum();
  draw_score();
  drawtext(int16_t(zerox + 91), int16_t(zeroy + 30 - 3 * h), "Preview:", kPreviewLabelColour,
           kAddedText);
}

void draw_score() {
  // Ten digits and the terminator fit, enough for any 32-bit score.
  char number[12];
  draw_status_line("Score: ", ultoa(score, number, 10), 185);
}

void draw_linescleared() {
  // Room for seven characters, a sign included, and the terminator.
  char number[8];
  draw_status_line("Lines Cleared: ", itoa(lines_cleared, number, 10), 10);
}

void draw_levelnum() {
  char number[8];
  draw_status_line("Level: ", itoa(level, number, 10), 28);
}

}  // namespace zelbrock
