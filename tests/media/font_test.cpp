#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/primitives.hpp"
#include "media/font.hpp"
#include "media_fixture.hpp"
#include "pc/dos.hpp"

namespace zelbrock {
namespace {

using zb_test::Bytes;
using zb_test::make_font;
using zb_test::MediaTest;
using zb_test::read_file;
using zb_test::write_file;

// A pattern that differs from glyph to glyph and from pixel to pixel.
bool busy(int c, int i, int j) { return (c * 7 + i * 3 + j * 5 + i * j) % 3 == 0; }

std::vector<unsigned char> glyph_pixels(unsigned char code) {
  const unsigned char* g = font[code];
  return std::vector<unsigned char>(g + 2, g + 2 + g[0] * g[1]);
}

// --- files and the bit stream ------------------------------------------------

TEST_F(MediaTest, SaveThenLoadGivesBackEveryGlyphAndTheFileEndsInOneZeroByte) {
  make_font(6, 6, busy);
  save_font("ROUND.BLF");
  const Bytes file = read_file("ROUND.BLF");
  ASSERT_EQ(file.size(), 1155u);  // 2 + 32 * 36 + the flush byte
  EXPECT_EQ(file[0], 6);
  EXPECT_EQ(file[1], 6);
  EXPECT_EQ(file.back(), 0);

  unload_font();
  xfontsize = yfontsize = 0;
  ASSERT_EQ(load_font("round.blf"), 1);  // found without regard to case
  EXPECT_EQ(xfontsize, 6);
  EXPECT_EQ(yfontsize, 6);
  for (int c = 0; c < 256; ++c) {
    ASSERT_EQ(font[c][0], 6);
    ASSERT_EQ(font[c][1], 6);
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 6; ++i)
        ASSERT_EQ(font[c][2 + j * 6 + i], busy(c, i, j) ? 1 : 0) << "glyph " << c;
  }
}

TEST_F(MediaTest, BitsRunOnAcrossGlyphsFromTheTopBitOfEachByte) {
  // 3 x 2 glyphs: glyph 0 is bits 7..2 of byte 2, glyph 1 bits 1..0 of byte
  // 2 and bits 7..4 of byte 3.
  Bytes file(2 + 32 * 6, 0);
  file[0] = 3;
  file[1] = 2;
  file[2] = 0b101101'01;
  file[3] = 0b1100'0000;
  write_file("THREE.BLF", file);
  ASSERT_EQ(load_font("THREE.BLF"), 1);
  EXPECT_EQ(glyph_pixels(0), (std::vector<unsigned char>{1, 0, 1, 1, 0, 1}));
  EXPECT_EQ(glyph_pixels(1), (std::vector<unsigned char>{0, 1, 1, 1, 0, 0}));
  EXPECT_EQ(glyph_pixels(2), (std::vector<unsigned char>(6, 0)));
}

TEST_F(MediaTest, ReadbitGivesTheBitsThenEightSetBitsForTheFailedReadThenTheEnd) {
  write_file("ONE.BIN", {0xA5});
  FILE* f = fopen("ONE.BIN", "rb");
  ASSERT_NE(f, nullptr);
  std::vector<int> bits;
  for (int n = 0; n < 18; ++n) bits.push_back(readbit(f));
  fclose(f);
  EXPECT_EQ(bits, (std::vector<int>{1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1}));
}

TEST_F(MediaTest, AShortFontFileReadsAsSetPixelsPastItsEnd) {
  write_file("SHORT.BLF", {2, 2, 0b0110'0000});  // glyph 0 = 0110, glyph 1 = 0000
  ASSERT_EQ(load_font("SHORT.BLF"), 1);
  EXPECT_EQ(glyph_pixels(0), (std::vector<unsigned char>{0, 1, 1, 0}));
  EXPECT_EQ(glyph_pixels(1), (std::vector<unsigned char>{0, 0, 0, 0}));
  for (int c = 2; c < 256; ++c)
    for (unsigned char p : glyph_pixels(static_cast<unsigned char>(c))) ASSERT_NE(p, 0) << c;
}

TEST_F(MediaTest, TwoFontsLoadedInARowEachStartAtTheirFirstGlyphByte) {
  make_font(3, 2, busy);
  save_font("A.BLF");
  make_font(5, 4, [](int c, int i, int j) { return busy(c + 1, j, i); });
  save_font("B.BLF");
  const std::vector<unsigned char> b0 = glyph_pixels(0), b255 = glyph_pixels(255);
  make_font(3, 2, busy);
  const std::vector<unsigned char> a0 = glyph_pixels(0), a255 = glyph_pixels(255);
  unload_font();

  ASSERT_EQ(load_font("A.BLF"), 1);
  toggle_fonts();
  ASSERT_EQ(load_font("B.BLF"), 1);
  EXPECT_EQ(xfontsize, 5);
  EXPECT_EQ(yfontsize, 4);
  EXPECT_EQ(glyph_pixels(0), b0);
  EXPECT_EQ(glyph_pixels(255), b255);
  toggle_fonts();  // the first file's font waited in the second slot
  EXPECT_EQ(xfontsize, 3);
  EXPECT_EQ(glyph_pixels(0), a0);
  EXPECT_EQ(glyph_pixels(255), a255);
}

TEST_F(MediaTest, ToggleFontsTwiceRestoresAllSixGlobals) {
  make_font(6, 6, busy);
  unsigned char** first = font;
  toggle_fonts();
  make_font(8, 10, busy);
  unsigned char** second = font;
  toggle_fonts();
  EXPECT_EQ(font, first);
  EXPECT_EQ(font2, second);
  EXPECT_EQ(xfontsize, 6);
  EXPECT_EQ(yfontsize2, 10);
  toggle_fonts();
  toggle_fonts();
  EXPECT_EQ(font, first);
  EXPECT_EQ(xfontsize, 6);
  EXPECT_EQ(yfontsize, 6);
  EXPECT_EQ(font2, second);
  EXPECT_EQ(xfontsize2, 8);
  EXPECT_EQ(yfontsize2, 10);
}

TEST_F(MediaTest, AMissingFontFileOrOneWithoutItsHeaderLeavesTheCurrentFontDrawing) {
  make_font(6, 6, busy);
  unsigned char** before = font;
  write_file("EMPTY0.BLF", {});
  write_file("ONE.BLF", {3});
  for (const char* name : {"NOSUCH.BLF", "EMPTY0.BLF", "ONE.BLF"}) {
    EXPECT_EQ(load_font(name), 0) << name;
    EXPECT_EQ(font, before) << name;
    EXPECT_EQ(xfontsize, 6) << name;
    EXPECT_EQ(yfontsize, 6) << name;
  }
  // Two bytes are a header: the glyphs take its sizes, every pixel set.
  write_file("HEADER.BLF", {3, 2});
  EXPECT_EQ(load_font("HEADER.BLF"), 1);
  EXPECT_EQ(xfontsize, 3);
  EXPECT_EQ(yfontsize, 2);
  EXPECT_EQ(font[255][0], 3);
  EXPECT_EQ(font[255][1], 2);
  EXPECT_NE(font[255][7], 0);
  make_font(6, 6, busy);

  // Saving nothing makes no file; a file that cannot be made is skipped.
  save_font("NODIR/X.BLF");
  unload_font();
  save_font("EMPTY.BLF");
  EXPECT_TRUE(read_file("EMPTY.BLF").empty());
}

TEST_F(MediaTest, OutOfMemoryReleasesTheNewFontAndKeepsTheFilesSizes) {
  make_font(3, 2, busy);
  save_font("A.BLF");
  // 0: the glyph table itself; 100: a glyph midway.
  for (int fail_at : {0, 100}) {
    make_font(6, 6, busy);
    pc::fail_allocation_after(fail_at);
    EXPECT_EQ(load_font("A.BLF"), 0) << fail_at;
    pc::fail_allocation_after(-1);
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(xfontsize, 3);
    EXPECT_EQ(yfontsize, 2);
  }
  putfont(0, 0, 'A', 15, 0);  // nothing to draw with, and no harm
  EXPECT_EQ(vmem[0], 0);
}

// --- drawing -------------------------------------------------------------------

// The test font for drawing: 8 x 8 cells, each glyph's pattern its own.
class TextTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    make_font(8, 8, busy);
    std::memset(vmem, 0, 64000);
  }
  // The screen as it should be after opaque cells (mode 0) in `colour` were
  // drawn in this order, built from the pattern rather than from putfont.
  struct Cell {
    int x, y;
    unsigned char code;
  };
  static std::vector<unsigned char> expected(const std::vector<Cell>& cells, unsigned char colour) {
    std::vector<unsigned char> screen(64000, 0);
    for (const Cell& c : cells)
      for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) screen[(c.y + j) * 320 + c.x + i] = busy(c.code, i, j) ? colour : 0;
    return screen;
  }
  static std::vector<unsigned char> screen() { return std::vector<unsigned char>(vmem, vmem + 64000); }
};

TEST_F(TextTest, ControlCodesMoveThePenAndDrawNothing) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Cell> cells;
  };
  // Drawn at (10, 20); on an empty screen, mode 0 makes a cell's clear
  // pixels 0 too, so a backspace's overdraw shows only the last glyph.
  const std::vector<Case> cases = {
      {"advance", "AB", {{10, 20, 'A'}, {18, 20, 'B'}}},
      {"carriage return", "A\rB", {{10, 20, 'A'}, {10, 28, 'B'}}},
      {"line feed", "A\nB", {{10, 20, 'A'}, {18, 28, 'B'}}},
      {"tab", "\tA", {{42, 20, 'A'}}},
      {"vertical tab", "\vA", {{10, 52, 'A'}}},
      {"backspace overdraws", "AB\bC", {{10, 20, 'A'}, {18, 20, 'B'}, {18, 20, 'C'}}},
      {"trailing line feed", "Ann\n", {{10, 20, 'A'}, {18, 20, 'n'}, {26, 20, 'n'}}},
      {"only control codes", "\r\n\t", {}},
      {"a control code alone", "\r", {}},
      {"empty", "", {}},
      {"form feed is a glyph", "\f", {{10, 20, 12}}},
  };
  for (const Case& c : cases) {
    std::memset(vmem, 0, 64000);
    drawtext(10, 20, c.text.c_str(), 15, 0);
    EXPECT_EQ(screen(), expected(c.cells, 15)) << c.name;
  }
}

// The new screen pixel in modes 0..6 (-1: nothing drawn), with v the colour
// where the glyph is set and 0 where it is clear.
unsigned char combined(int mode, unsigned char p, bool set, unsigned char colour) {
  const unsigned char v = set ? colour : 0;
  switch (mode) {
    case 0: return v;
    case 1: return static_cast<unsigned char>(p ^ v);
    case 2: return static_cast<unsigned char>(p | v);
    case 3: return static_cast<unsigned char>(p & v);
    case 4: return set ? colour : p;
    case 5: return p == 0 ? v : p;
    case 6: return static_cast<unsigned char>(p + v);
    default: return p;
  }
}

TEST_F(TextTest, EachModeCombinesTheGlyphWithTheScreen) {
  struct Case {
    int mode;
    int acts_as;
  };
  const std::vector<Case> cases = {{0, 0}, {1, 1},  {2, 2},  {3, 3},   {4, 4},   {5, 5},
                                   {6, 6}, {7, 0},  {13, 6}, {-7, 0},  {-1, -1}, {-8, -1}};
  const unsigned char colour = 0xC6;
  // The whole cell, and cells cut to 7, 6 and 5 columns by the screen's
  // edges, whose rows are drawn in overlapping groups of pixels.
  for (int left : {100, -1, -2, -3, 313})
    for (const Case& c : cases) {
      // Pixels of many colours, some of them 0 (for mode 5).
      for (int n = 0; n < 64000; ++n)
        vmem[n] = static_cast<unsigned char>((n * 37 + n / 320) % 5 == 0 ? 0 : n * 37);
      const std::vector<unsigned char> before = screen();
      putfont(static_cast<int16_t>(left), 50, 'Q', colour, static_cast<char>(c.mode));
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
          const unsigned char p = before[y * 320 + x];
          const bool inside = x >= left && x < left + 8 && y >= 50 && y < 58;
          const unsigned char want =
              inside ? combined(c.acts_as, p, busy('Q', x - left, y - 50), colour) : p;
          ASSERT_EQ(vmem[y * 320 + x], want)
              << "mode " << c.mode << " from " << left << " at " << x << "," << y;
        }
    }
}

TEST_F(TextTest, TextInModeFourIsRemovedByDrawingItAgainInColourZero) {
  for (int n = 0; n < 64000; ++n) vmem[n] = 0;
  drawtext(30, 40, "Paused", 15, 4);
  drawtext(30, 40, "Paused", 0, 4);
  EXPECT_EQ(screen(), std::vector<unsigned char>(64000, 0));

  // Over a background only the glyph's set pixels change, to colour 0.
  for (int n = 0; n < 64000; ++n) vmem[n] = 20;
  drawtext(30, 40, "P", 0, 4);
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) ASSERT_EQ(vmem[(40 + j) * 320 + 30 + i], busy('P', i, j) ? 0 : 20);
}

TEST_F(TextTest, GlyphsAreClippedAtEveryEdge) {
  struct Case {
    int x, y;
  };
  // Partly off each side, off two sides at once, and wholly off the screen.
  const std::vector<Case> cases = {{-3, 50}, {316, 50}, {100, -5}, {100, 195}, {-6, -6},
                                   {315, 196}, {-8, 0},  {320, 0},  {0, 200},   {-20000, 30000}};
  for (const Case& c : cases) {
    // Mode 0 paints the clear pixels too, which shows over a background of 77.
    for (int n = 0; n < 64000; ++n) vmem[n] = 77;
    putfont(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 'W', 9, 0);
    for (int n = 0; n < 64000; ++n) {
      const int x = n % 320 - c.x, y = n / 320 - c.y;
      const bool inside = x >= 0 && x < 8 && y >= 0 && y < 8;
      ASSERT_EQ(vmem[n], inside ? (busy('W', x, y) ? 9 : 0) : 77) << c.x << "," << c.y << " @" << n;
    }
  }
}

// The screen after drawtext() by the rule: the pen moved by the control
// codes, every other glyph combined pixel by pixel where it lies on the
// screen, in the order of the string.
std::vector<unsigned char> text_by_rule(std::vector<unsigned char> screen, int16_t x, int16_t y,
                                        const std::string& text, unsigned char colour, int mode) {
  mode %= 7;
  if (mode < 0) return screen;
  const int16_t initx = x;
  for (unsigned char c : text) {
    if (c == 8) x = int16_t(x - xfontsize);
    else if (c == 9) x = int16_t(x + 4 * xfontsize);
    else if (c == 10) y = int16_t(y + yfontsize);
    else if (c == 11) y = int16_t(y + 4 * yfontsize);
    else if (c == 13) x = initx, y = int16_t(y + yfontsize);
    else {
      const unsigned char* g = font[c];
      for (int j = 0; j < g[1]; ++j)
        for (int i = 0; i < g[0]; ++i) {
          const int sx = x + i, sy = y + j;
          if (sx < 0 || sx > 319 || sy < 0 || sy > 199) continue;
          unsigned char& p = screen[sy * 320 + sx];
          p = combined(mode, p, g[2 + j * g[0] + i] != 0, colour);
        }
      x = int16_t(x + xfontsize);
    }
  }
  return screen;
}

TEST_F(MediaTest, TextIsDrawnGlyphAfterGlyphByTheRuleInEveryFontSize) {
  // Fonts of every width a line of text is drawn by several pixels at a time
  // and some on either side of it, tall and flat; glyph bytes of 0, 1 and
  // other values (any non-zero byte is set); and one font whose glyph 'e' is
  // a block of a size of its own.
  struct Font {
    int w, h;
    bool odd_glyph;
  };
  const Font fonts[] = {{6, 6, false}, {8, 10, false}, {6, 6, true}, {8, 10, true}, {4, 1, false},
                        {5, 3, false}, {7, 2, false},  {6, 2, false}, {7, 3, false}, {8, 1, false},
                        {3, 4, false}, {9, 5, false}};
  const std::string texts[] = {"Lines Cleared:0", "High Scores", "e", "AB\bC", "A\rB\nCe", "\tX\vY",
                               "every cell of a line that runs off the screen's right edge"};
  const unsigned char colour = 0xC6;
  // Pixels of many colours, some of them 0 (for mode 5).
  std::vector<unsigned char> background(64000);
  for (int n = 0; n < 64000; ++n)
    background[n] = static_cast<unsigned char>((n * 37 + n / 320) % 5 == 0 ? 0 : n * 37);
  for (const Font& f : fonts) {
    make_font(f.w, f.h, [](int c, int i, int j) { return busy(c, i, j); });
    for (int c = 0; c < 256; ++c)
      for (int k = 2; k < f.w * f.h + 2; k += 7)
        if (font[c][k]) font[c][k] = static_cast<unsigned char>(k * 37);  // still set
    if (f.odd_glyph) {
      zelbrock::free(font['e']);
      font['e'] = static_cast<unsigned char*>(zelbrock::malloc(2 + 5 * 4));
      font['e'][0] = 5;
      font['e'][1] = 4;
      for (int k = 2; k < 22; ++k) font['e'][k] = k % 3 ? 1 : 0;
    }
    const int w = f.w, h = f.h;
    // Inside, across each edge, and along the last row, ending at the
    // screen's last pixel.
    const std::pair<int, int> places[] = {
        {110, 116}, {0, 0}, {-3, 50}, {315, 100}, {5, -2}, {100, 202 - h}, {320 - 3 * w, 200 - h},
        {0, 200 - h}};
    for (const std::string& text : texts)
      for (auto [px, py] : places)
        for (int mode : {0, 1, 2, 3, 4, 5, 6, 7, 13, -1}) {
          std::memcpy(vmem, background.data(), 64000);
          const std::vector<unsigned char> want =
              text_by_rule(background, int16_t(px), int16_t(py), text, colour, mode);
          drawtext(int16_t(px), int16_t(py), text.c_str(), colour, char(mode));
          ASSERT_TRUE(std::equal(want.begin(), want.end(), vmem))
              << f.w << " x " << f.h << (f.odd_glyph ? " with an odd glyph" : "") << ", \""
              << text << "\" at " << px << "," << py << ", mode " << mode;
        }
  }
}

TEST_F(TextTest, WithoutAFontNothingIsDrawn) {
  unload_font();
  drawtext(10, 10, "Score: 100", 15, 0);
  putfont(10, 10, 'A', 15, 0);
  EXPECT_EQ(screen(), std::vector<unsigned char>(64000, 0));
}

}  // namespace
}  // namespace zelbrock
