/*
 * Tests storing, drawing, tiling and colliding pictures on the 320 x 200 screen. A picture is a
 * block of bytes: width, height, then the pixels row by row, so pixel (i, j) is at 2 + j * width +
 * i. The drawing tests mostly set up a known screen, take a snapshot, draw, and compare with a
 * result worked out pixel by pixel, including pixels that must not change. Several tests draw
 * without clearing first and count on the fixture's blank screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics/picture.hpp"
#include "graphics/primitives.hpp"
#include "screen.hpp"
#include "support/test_pc.hpp"

namespace zelbrock {
namespace {

using zb_test::Mode19Test;
using zb_test::pixel;
using Block = std::vector<unsigned char>;

// The remainder that is never negative for a positive m. In C++ -5 % 7 is -5; adding 7 and taking
// the remainder again gives 2, while 5 goes through 12 and stays 5.
int wrap(int a, int m) { return ((a % m) + m) % m; }

TEST_F(Mode19Test, GetStoresSizeAndPixelsRowByRow) {
  zb_test::fill_pattern();
  // Both corners belong to the rectangle, so 10 to 12 by 10 to 11 is 3 x 2, and the block takes 2
  // + 6 bytes. Corners given the other way round must store the same block.
  Block want = {3, 2};
  for (int y = 10; y <= 11; ++y)
    for (int x = 10; x <= 12; ++x) want.push_back(pixel(x, y));
  Block block(8), reversed(8);
  get(10, 10, 12, 11, block.data());
  get(12, 11, 10, 10, reversed.data());
  EXPECT_EQ(block, want);
  EXPECT_EQ(reversed, want);

  // Columns 320 and 321 are off the screen: they still count in the width of 4, and are stored as
  // 0.
  Block edge(6);
  get(318, 5, 321, 5, edge.data());
  EXPECT_EQ(edge, (Block{4, 1, pixel(318, 5), pixel(319, 5), 0, 0}));
}

TEST_F(Mode19Test, GetRefusesMoreThan255ColumnsOrRows) {
  zb_test::fill_pattern();
  // With inclusive corners, 0 to 255 is 256 columns or rows, one more than a size byte can hold.
  // The 0xEE filling shows that a refused call writes nothing, not even the sizes.
  for (auto [x2, y2] : {std::pair{255, 0}, {0, 255}, {319, 199}}) {
    Block block(2 + 320 * 256, 0xEE);
    get(0, 0, int16_t(x2), int16_t(y2), block.data());
    EXPECT_EQ(block, Block(2 + 320 * 256, 0xEE)) << x2 << "," << y2;
  }
  // Exactly 255 each way, partly off the screen and with y running backwards: -10 to 244, and 46
  // to 300.
  Block largest(2 + 255 * 255);
  get(-10, 300, 244, 46, largest.data());
  EXPECT_EQ(largest[0], 255);
  EXPECT_EQ(largest[1], 255);
}

TEST_F(Mode19Test, PutDrawsOnlyTheVisiblePart) {
  Block square = {2, 2, 11, 12, 13, 14};
  // Only the picture's last pixel, 14, falls on the screen, at (0, 0).
  put(-1, -1, square.data(), 0);
  EXPECT_EQ(zb_test::changed(zb_test::Screen(64000, 0), zb_test::snapshot()), std::vector<int>{0});
  EXPECT_EQ(pixel(0, 0), 14);
  cls();
  // Column 0 of the picture is all that fits, so 11 and 13 land in the last column of rows 0 and
  // 1.
  put(319, 0, square.data(), 0);
  EXPECT_EQ(zb_test::changed(zb_test::Screen(64000, 0), zb_test::snapshot()),
            (std::vector<int>{319, 320 + 319}));
  EXPECT_EQ(pixel(319, 1), 13);
  cls();
  put(pointtype{}, square.data(), 0);  // the point form, at (0, 0)
  EXPECT_EQ(pixel(1, 1), 14);
  cls();
  // The 2 x 2 picture lies just past each of the four edges, then far away. The blank screen left
  // by cls is what the last comparison relies on.
  for (auto [x, y] : {std::pair{-2, 0}, {320, 0}, {0, -2}, {0, 200}, {-32768, 32767}})
    put(int16_t(x), int16_t(y), square.data(), 0);
  // One size is zero and the other is not, and the blocks end after their size bytes, so there are
  // no pixels to read.
  Block empty = {0, 5}, flat = {5, 0};
  put(3, 3, empty.data(), 0);
  put(3, 3, flat.data(), 0);
  EXPECT_EQ(zb_test::snapshot(), zb_test::Screen(64000, 0));
}

TEST_F(Mode19Test, PutModesOnAPicture) {
  zb_test::fill_pattern();
  const zb_test::Screen before = zb_test::snapshot();
  // Zero on every third diagonal. The largest value, 19 * 9 + 9 = 180, fits a byte.
  Block pic = zb_test::make_picture(20, 10, [](int i, int j) { return (i + j) % 3 ? i * 9 + j : 0; });
  put(100, 50, pic.data(), 4);  // zeros leave the screen alone
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 20; ++i) {
      const uint8_t c = pic[2 + j * 20 + i];
      ASSERT_EQ(pixel(100 + i, 50 + j), c ? c : zb_test::at(before, 100 + i, 50 + j));
    }
  put(100, 50, pic.data(), 0);  // and mode 0 writes them
  EXPECT_EQ(pixel(100, 50), 0);

  // Xor twice gives back the old pixels, here with the picture cut off at the left and the bottom.
  // The earlier snapshot still serves because fill_pattern lays down the same pattern again.
  zb_test::fill_pattern();
  put(-5, 195, pic.data(), 1);
  put(-5, 195, pic.data(), 1);
  EXPECT_EQ(zb_test::snapshot(), before);
}

// The per-pixel rule of each mode, to check rows drawn several pixels at a
// time.
uint8_t by_rule(int mode, uint8_t p, uint8_t c) {
  // In mode 6 the sum is cut to a byte without touching the neighbour: 0xFF + 0x81 is 0x180, so
  // 0x80 stays.
  switch (mode) {
    case 0: return c;
    case 1: return p ^ c;
    case 2: return p | c;
    case 3: return p & c;
    case 4: return c ? c : p;
    case 5: return p ? p : c;
    case 6: return uint8_t(p + c);
  }
  return p;
}

TEST_F(Mode19Test, PutCombinesEveryPixelOfRowsOfAnyWidth) {
  // Values at the byte's edges (0, 0x7F, 0x80, 0xFF) next to each other, so
  // that a carry between pixels shows.
  const uint8_t values[] = {0, 0xFF, 0x80, 0x7F, 1, 0, 0x81, 0xFE, 0x40, 0, 0xC3};
  // The picture's right end: in the middle of a row, at the screen's last
  // pixel, where nothing may be read or written past it, and 5 pixels into
  // the screen, the rest of each row cut off at the left edge. Pictures of
  // one row and of three, each a block of its exact size, so that nothing
  // may be read past it either.
  for (auto [right, top] : {std::pair{310, 100}, {320, 197}, {5, 60}})
    for (int h : {1, 3})
      for (int mode = 0; mode <= 6; ++mode)
        for (int w = 1; w <= 20; ++w) {
          SCOPED_TRACE(testing::Message() << "mode " << mode << " " << w << " x " << h
                                          << " ending at " << right - 1 << "," << top + h - 1);
          // Each row starts three values further on, so the rows differ.
          Block pic =
              zb_test::make_picture(w, h, [&](int i, int j) { return values[(i + 3 * j) % 11]; });
          // Stepping by 7 through 11 values reaches all of them, in another order than the
          // picture's, so many pairs of screen and picture bytes meet.
          for (int i = 0; i < 64000; ++i) vmem[i] = values[(i * 7) % 11];
          const zb_test::Screen before = zb_test::snapshot();
          // With right at 5 and a width of 20, x is -15 and the first 15 columns are cut off.
          put(int16_t(right - w), int16_t(top), pic.data(), int16_t(mode));
          // Looks one row above and below the picture, and from 10 pixels left of it to the right
          // edge, to catch stray writes. Only the lower bound needs clamping, as the smallest top
          // is 60.
          for (int y = top - 1; y <= std::min(top + h, 199); ++y)
            for (int x = std::max(right - 10 - w, 0); x < 320; ++x) {
              const bool inside = x >= right - w && x < right && y >= top && y < top + h;
              const uint8_t p = zb_test::at(before, x, y);
              const uint8_t want =
                  inside ? by_rule(mode, p, pic[2 + (y - top) * w + x - (right - w)]) : p;
              ASSERT_EQ(pixel(x, y), want) << x << "," << y;
            }
        }
}

TEST_F(Mode19Test, GetThenPutRestoresTheScreen) {
  // Both sides stay within the 255 that get accepts, and (x1, y1) is the top left corner, because
  // put draws from there. One rectangle is wholly off the screen.
  struct Rect {
    int x1, y1, x2, y2;
  } rects[] = {
      {10, 10, 12, 11},   {0, 0, 254, 199},     {-100, -100, 154, 154}, {200, 150, 454, 404},
      {300, -20, 330, 5}, {-255, 50, -1, 60},   {100, 190, 110, 250},   {319, 199, 319, 199},
  };
  for (const Rect& r : rects) {
    SCOPED_TRACE(testing::Message() << r.x1 << "," << r.y1 << " " << r.x2 << "," << r.y2);
    zb_test::fill_pattern();
    const zb_test::Screen before = zb_test::snapshot();
    Block block(2 + 255 * 255);
    get(int16_t(r.x1), int16_t(r.y1), int16_t(r.x2), int16_t(r.y2), block.data());
    // Clearing in between means that whatever is there afterwards came from the block; pixels
    // outside the rectangle must stay 0.
    cls();
    put(int16_t(r.x1), int16_t(r.y1), block.data(), 0);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const bool inside = x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
        ASSERT_EQ(pixel(x, y), inside ? zb_test::at(before, x, y) : 0) << x << "," << y;
      }
  }
}

TEST_F(Mode19Test, EraseTilesThePictureFromTheTopLeftCorner) {
  Block pic = zb_test::numbered_picture(60, 50);
  auto tile = [&](int i, int j) { return pic[2 + j * 60 + i]; };
  erase(0, 0, 319, 199, 0, 0, pic.data());
  for (auto [x, y] : {std::pair{0, 0}, {60, 0}, {0, 50}, {300, 150}})
    EXPECT_EQ(pixel(x, y), tile(0, 0)) << x << "," << y;
  // 319 % 60 is 19 and 199 % 50 is 49.
  EXPECT_EQ(pixel(319, 199), tile(19, 49));
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(pixel(x, y), tile(x % 60, y % 50)) << x << "," << y;
  // The reference for the smaller rectangles below. The tiling is anchored at the screen's corner,
  // not the rectangle's, so a part erased alone must match the same part of the full tiling: (90,
  // 90) shows tile pixel (30, 40).
  const zb_test::Screen full = zb_test::snapshot();

  zb_test::fill_pattern();
  const zb_test::Screen before = zb_test::snapshot();
  erase(100, 100, 90, 90, 0, 0, pic.data());
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool inside = x >= 90 && x <= 100 && y >= 90 && y <= 100;
      ASSERT_EQ(pixel(x, y), zb_test::at(inside ? full : before, x, y)) << x << "," << y;
    }

  zb_test::fill_pattern();
  erase(-20, 195, 5, 250, 0, 0, pic.data());
  const auto diff = zb_test::changed(before, zb_test::snapshot());
  // Checked in two steps: no change outside the visible part, then the right tile pixel at each
  // place inside it, since a pixel that happens to match the pattern would not show up as a
  // difference.
  for (int i : diff) EXPECT_TRUE(i % 320 <= 5 && i / 320 >= 195) << i;
  for (int y = 195; y < 200; ++y)
    for (int x = 0; x <= 5; ++x) EXPECT_EQ(pixel(x, y), zb_test::at(full, x, y));
}

TEST_F(Mode19Test, EraseOffsetsShiftTheTilingEitherWay) {
  // Tiles narrower and wider than half the rectangle; rectangles of whole
  // screen rows from the top and from lower down, of rows of any width, and
  // shorter than a tile; only the rectangle changes.
  struct Rect {
    int x1, y1, x2, y2;
  };
  const Rect rects[] = {{3, 4, 250, 180}, {0, 7, 319, 199}, {0, 0, 319, 199}, {17, 0, 19, 5}};
  for (auto [w, h] : {std::pair{7, 3}, {60, 50}, {1, 1}, {150, 2}})
    for (const Rect& r : rects)
      for (auto [xo, yo] : {std::pair{0, 0}, {5, 2}, {-5, -2}, {-300, -1000}, {-32768, 32767}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h << " tile, rectangle from " << r.x1
                                        << "," << r.y1 << ", offsets " << xo << "," << yo);
        Block pic = zb_test::numbered_picture(w, h);
        zb_test::fill_pattern();
        const zb_test::Screen before = zb_test::snapshot();
        erase(int16_t(r.x1), int16_t(r.y1), int16_t(r.x2), int16_t(r.y2), int16_t(xo), int16_t(yo),
              pic.data());
        for (int y = 0; y < 200; ++y)
          for (int x = 0; x < 320; ++x) {
            const bool inside = x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
            // Offsets are added to the screen position before wrapping. With a tile 7 wide and an
            // offset of -5, x = 3 gives -2, which is tile column 5. The sums are taken in int, so
            // the extreme 16-bit offsets do not overflow here.
            ASSERT_EQ(pixel(x, y), inside ? pic[2 + wrap(y + yo, h) * w + wrap(x + xo, w)]
                                          : zb_test::at(before, x, y))
                << x << "," << y;
          }
      }
}

TEST_F(Mode19Test, EraseWithAnEmptyPictureDrawsNothing) {
  zb_test::fill_pattern();
  const zb_test::Screen before = zb_test::snapshot();
  // A size of zero leaves nothing to take a remainder by.
  for (Block pic : {Block{0, 0}, Block{0, 9}, Block{9, 0}}) erase(0, 0, 319, 199, 0, 0, pic.data());
  EXPECT_EQ(zb_test::snapshot(), before);
}

TEST_F(Mode19Test, TouchingTestsBoxesOrOpaquePixels) {
  // Picture a has its top left corner at (x1, y1) and b at (x2, y2). Mode 0 compares the boxes,
  // and mode 1 needs a place where both pixels are nonzero.
  struct Case {
    int x1, y1, x2, y2;
    Block a, b;
    char mode;
    char want;
  };
  const Block solid = zb_test::make_picture(10, 10, [](int, int) { return 5; });
  const Block left_half = zb_test::make_picture(10, 10, [](int i, int) { return i < 5 ? 5 : 0; });
  const Block wide = zb_test::make_picture(200, 1, [](int, int) { return 5; });
  // A solid picture at 0 covers columns 0 to 9. One at 10 shares no pixel but touches in mode 0;
  // at 11 a column lies between them. The left half is opaque in columns 0 to 4, so a solid one at
  // 5 misses it and one at 4 hits. A width of 200 read as a signed char would be -56.
  const Case cases[] = {
      {0, 0, 10, 0, solid, solid, 0, 1},  // only an edge in common
      {0, 0, 10, 0, solid, solid, 1, 0},
      {0, 0, 11, 0, solid, solid, 0, 0},
      {0, 0, 0, -11, solid, solid, 0, 0},
      {0, 0, 9, 9, solid, solid, 1, 1},    // one common pixel
      {0, 0, 5, 0, left_half, solid, 1, 0},  // overlap transparent in picture 1
      {0, 0, 4, 0, left_half, solid, 1, 1},
      {5, 0, 0, 0, solid, left_half, 1, 0},
      {0, 0, 150, 0, wide, wide, 1, 1},    // sizes of 128 and more are unsigned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2
                                    << " mode " << int(c.mode));
    // The case is const and touching takes plain char pointers, so it is given copies.
    Block a = c.a, b = c.b;
    EXPECT_EQ(touching(int16_t(c.x1), int16_t(c.y1), reinterpret_cast<char*>(a.data()),
                       int16_t(c.x2), int16_t(c.y2), reinterpret_cast<char*>(b.data()), c.mode),
              c.want);
  }
}

}  // namespace
}  // namespace zelbrock
