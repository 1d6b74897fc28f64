/*
 * Checks what the drawing functions leave in vmem, from single cells and whole pieces to glowing
 * frames and the status lines. Each test first brings the screen to a known state, zeros or the
 * tiled background, then draws and reads pixels back. The background matters for highlight and
 * drawscreen, whose glow is added to the colours already there.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/pieces.hpp"
#include "game/screen.hpp"
#include "game_support.hpp"
#include "graphics/picture.hpp"
#include "graphics/primitives.hpp"
#include "media/font.hpp"

namespace zelbrock {
namespace {

using zb_game_test::cell_on_screen;
using zb_game_test::kBackground;
using zb_game_test::read_text;

class Screen : public zb_game_test::GameTest {
 protected:
  void tile_background() { erase(0, 0, 319, 199, 0, 0, backgpic[0]); }
  unsigned char at(int x, int y) { return vmem[y * 320 + x]; }
};

TEST_F(Screen, CellsLieSevenBySixFromTheBoardCorner) {
  struct Case {
    int16_t x, y;
    int px, py;
  };
  // A cell's corner is (124 + 7x, 49 + 6y), so (9, 19) gives 187, 163. Column 16 lies beyond the
  // ten board columns and must still be drawn, at 236, 79.
  for (const Case& c : {Case{0, 0, 124, 49}, Case{9, 19, 187, 163}, Case{16, 5, 236, 79}}) {
    std::memset(vmem, 0, 64000);
    draw_chunk(c.x, c.y, 3);
    int painted = 0;
    for (int i = 0; i < 64000; i++) painted += vmem[i] != 0;
    EXPECT_EQ(painted, 42);
    EXPECT_EQ(at(c.px, c.py), zb_game_test::kCellColour + 3);
    EXPECT_EQ(at(c.px + 6, c.py + 5), zb_game_test::kCellColour + 3);
  }
}

TEST_F(Screen, DrawShapeErasesWithTheEmptyCellAndDrawsWithTheType) {
  shapetype s{};
  generate_shape(&s, 6);
  s.x = 4;
  s.y = 7;
  // Any mode but 0 draws in the piece's own type, so 1 and 5 must give 6 as well.
  for (unsigned char mode : {0, 1, 5, 6}) {
    std::memset(vmem, 0, 64000);
    draw_shape(s, mode);
    int painted = 0;
    for (int i = 0; i < 64000; i++) painted += vmem[i] != 0;
    EXPECT_EQ(painted, 4 * 42);
    for (int n = 0; n < 4; n++)
      EXPECT_EQ(cell_on_screen(s.x + s.chunkx[n], s.y + s.chunky[n]), mode ? 6 : 0);
  }
}

TEST_F(Screen, HighlightAddsNineRingsAndClearsTheInside) {
  tile_background();
  highlight(50, 40, 100, 80);
  for (int y = 0; y < 200; y++) {
    for (int x = 0; x < 320; x++) {
      // The distance outside the box, by the larger of the two axes, so rings have square corners.
      // At x = 49 it is 1 and adds 9; at x = 41 it is 9 and adds 1; at x = 40 nothing changes.
      int ring = std::max({50 - x, x - 100, 40 - y, y - 80});
      int expected = ring <= 0 ? 0 : ring <= 9 ? kBackground + 10 - ring : kBackground;
      ASSERT_EQ(at(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(Screen, OverlappingAndOffScreenRingsAddUp) {
  tile_background();
  // Ring 1 lies on column 1 and ring 2 on column 0; rings 3 to 9 run off the
  // left edge, and box clamps them onto column 0 as well.
  highlight(2, 100, 20, 120);
  EXPECT_EQ(at(1, 110), kBackground + 9);
  EXPECT_EQ(at(0, 110), kBackground + (8 + 7 + 6 + 5 + 4 + 3 + 2 + 1));
}

TEST_F(Screen, DrawscreenFramesTheBoxesAndWritesTheLines) {
  struct Case {
    int font_width;
    int level_left, level_right;
  };
  // The level box reaches 4.5 character widths beyond 158 and 162. At width 6 that is 27, giving
  // 131 and 189; at width 7 it is 31.5, and 126.5 and 193.5 both lose their half, so the edges are
  // listed here.
  for (const Case& c : {Case{6, 131, 189}, Case{7, 126, 193}}) {
    zb_game_test::install_test_font(c.font_width, 6);
    tile_background();
    lines_cleared = 12;
    level = 3;
    score = 1250;
    drawscreen();
    const int w = c.font_width;
    // Each box: inside colour 0 at its edges, ring 1 (9 added) just outside.
    struct Box {
      int x1, y1, x2, y2;
    };
    const Box boxes[] = {{124, 49, 193, 168},
                         {215, 67, 257, 97},
                         {158 - 9 * w, 9, 162 + 9 * w, 16},
                         {c.level_left, 27, c.level_right, 34},
                         {158 - 6 * w, 184, 162 + 6 * w, 191}};
    for (const Box& b : boxes) {
      EXPECT_EQ(at(b.x1, b.y2), 0) << b.x1;
      EXPECT_EQ(at(b.x2, b.y1), 0) << b.x2;
      EXPECT_EQ(at(b.x1 - 1, b.y1), kBackground + 9) << b.x1;
      EXPECT_EQ(at(b.x2 + 1, b.y2), kBackground + 9) << b.x2;
    }
    EXPECT_EQ(read_text(160 - (16 * w) / 2, 10, 16), "Lines Cleared:12");
    EXPECT_EQ(read_text(160 - (7 * w) / 2, 28, 7), "Level:3");
    EXPECT_EQ(read_text(160 - (10 * w) / 2, 185, 10), "Score:1250");
    // "Preview:" is added in colour 128 over the inside of the preview box
    // or the glow above it.
    const int py = 49 + 30 - 3 * 6;
    std::string preview;
    for (int n = 0; n < 8; n++) {
      int code = 0;
      for (int bit = 0; bit < 8; bit++) {
        int x = 215 + n * w + bit % w, y = py + bit / w;
        // The test font stores bit n of a character's code at column n % w, row n / w of its
        // glyph. The colour underneath varies with the glow, so a set bit is known by reaching
        // 128, not by an exact value.
        if (at(x, y) >= 128) code |= 1 << bit;
      }
      preview += char(code);
    }
    EXPECT_EQ(preview, "Preview:");
  }
}

TEST_F(Screen, ScoreZeroIsSevenCharactersCentred) {
  std::memset(vmem, 0, 64000);
  draw_score();
  EXPECT_EQ(read_text(160 - 21, 185, 7), "Score:0");
  // Seven characters of 6 pixels fill columns 139 to 180, so 138 and 181 are the first pixels
  // outside the text.
  EXPECT_EQ(at(160 - 22, 185), 0);
  EXPECT_EQ(at(160 + 21, 185), 0);
}

}  // namespace
}  // namespace zelbrock
