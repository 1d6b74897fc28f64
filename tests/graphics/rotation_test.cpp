/*
 * Draws pictures into the 320 x 200 frame buffer and compares what vmem then holds with
 * hand-worked values, with the unturned calls put and erase, or with a slow reference drawing. A
 * picture block is a width byte, a height byte and then the rows, so pixel (i, j) sits at 2 + j *
 * w + i. Numbered pictures hold no 0, which tells a drawn pixel from an untouched one on a cleared
 * screen; other tests lay down a pattern, take a snapshot and look for differences. The corner and
 * area calculations are checked on their returned coordinates alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/picture.hpp"
#include "graphics/primitives.hpp"
#include "graphics/rotation.hpp"
#include "screen.hpp"
#include "support/test_pc.hpp"

namespace zelbrock {
namespace {

using zb_test::Mode19Test;
using zb_test::pixel;
using Block = std::vector<unsigned char>;

TEST_F(Mode19Test, ScaleputSamplesEveryXscaleColumnAndYscaleRow) {
  Block pic = zb_test::numbered_picture(5, 5);
  scaleput(50, 60, 2.0f, 2.0f, pic.data(), 0);
  const auto diff = zb_test::changed(zb_test::Screen(64000, 0), zb_test::snapshot());
  // At scale 2 the 5 columns give samples at 0, 2 and 4, and the rows likewise, so 3 x 3 pixels
  // land on the screen. The comparison is with an all-zero screen, so a stray pixel anywhere would
  // raise the count.
  EXPECT_EQ(diff.size(), 9u);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pixel(50 + i, 60 + j), pic[2 + 2 * j * 5 + 2 * i]);
}

TEST_F(Mode19Test, ScaleputLastSampleStaysInsideThePicture) {
  // Scale 1 gives w + 1 columns and h + 1 rows. The extra column samples the
  // byte after each row, the next row's first pixel (the block's last pixel
  // on its last row); the extra row repeats the picture's last row.
  Block pic = zb_test::numbered_picture(3, 2);
  scaleput(10, 10, 1.0f, 1.0f, pic.data(), 0);
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 3; ++i)
      EXPECT_EQ(pixel(10 + i, 10 + j), pic[2 + std::min(std::min(j, 1) * 3 + i, 5)]) << i << "," << j;
  EXPECT_EQ(pixel(13, 10), pic[2 + 3]);  // column 3 of row 0 is pixel (0, 1)
  EXPECT_EQ(pixel(14, 10), 0);
  EXPECT_EQ(pixel(10, 13), 0);

  cls();  // enlarged: 0.5 draws each pixel twice across and down
  scaleput(0, 0, 0.5f, 0.5f, pic.data(), 0);
  // Screen offset (4, 2) times 0.5 is picture pixel (2, 1), the last one in the block.
  EXPECT_EQ(pixel(4, 2), pic[2 + 1 * 3 + 2]);
  // Offset 6 times 0.5 is column 3, the extra one, which reads the first pixel of row 1. Columns 0
  // to 6 are drawn, so column 7 below stays blank.
  EXPECT_EQ(pixel(6, 0), pic[2 + 1 * 3 + 0]);
  // Both extras meet here: row 4 * 0.5 = 2 falls back to row 1, and column 3 of that row is held
  // to the block's last pixel.
  EXPECT_EQ(pixel(6, 4), pic[2 + 1 * 3 + 2]);
  EXPECT_EQ(pixel(7, 0), 0);
}

TEST_F(Mode19Test, ScaleputDrawsNothingForAZeroOrNegativeScaleOrAnEmptyPicture) {
  zb_test::fill_pattern();
  const zb_test::Screen before = zb_test::snapshot();
  Block pic = zb_test::numbered_picture(5, 5), empty = {0, 0};
  // NAN is neither above nor below 0, so a test for scale <= 0 would let it through; it has to
  // draw nothing all the same.
  for (auto [xs, ys] : {std::pair{0.0f, 1.0f}, {1.0f, 0.0f}, {-1.0f, 1.0f}, {1.0f, -2.0f},
                        {NAN, 1.0f}})
    scaleput(10, 10, xs, ys, pic.data(), 0);
  scaleput(10, 10, 1.0f, 1.0f, empty.data(), 0);
  scaleput(10, 10, 1e-30f, 1e-30f, pic.data(), 7);  // no such mode
  EXPECT_EQ(zb_test::snapshot(), before);
  scaleput(-5, -5, 1e-6f, 1e-6f, pic.data(), 6);  // huge, clipped to the screen
  // The corner is 324 columns and 204 rows from the start, and 324 * 1e-6 is still column 0, so
  // the sample is the picture's first pixel. Mode 6 adds it to the background, and the cast wraps
  // the sum at 256 as the byte in vmem does.
  EXPECT_EQ(pixel(319, 199), uint8_t(zb_test::at(before, 319, 199) + pic[2]));
}

TEST_F(Mode19Test, CornersAndAreaOfAnUnturnedPicture) {
  Block pic = zb_test::numbered_picture(10, 10);
  int16_t px[4], py[4];
  calccorners(100, 100, 0, 0, 0.0f, 1.0f, pic.data(), px, py);
  // The corners come as top-left, top-right, bottom-left, bottom-right. The far ones lie at 100 +
  // 10, one past the last pixel, not on it.
  EXPECT_EQ(std::vector<int16_t>(px, px + 4), (std::vector<int16_t>{100, 110, 100, 110}));
  EXPECT_EQ(std::vector<int16_t>(py, py + 4), (std::vector<int16_t>{100, 100, 110, 110}));
  calccorners(100, 100, 5, 5, 0.0f, 0.0f, pic.data(), px, py);  // scale 0 counts as 1
  EXPECT_EQ(std::vector<int16_t>(px, px + 4), (std::vector<int16_t>{95, 105, 95, 105}));

  int16_t x1, y1, x2, y2;
  calcrotarea(100, 100, 0, 0, 0.0f, 1.0f, pic.data(), &x1, &y1, &x2, &y2);
  EXPECT_EQ((std::vector<int16_t>{x1, y1, x2, y2}), (std::vector<int16_t>{100, 100, 110, 110}));
  calcrotarea(315, 2, 5, 5, 0.0f, 2.0f, pic.data(), &x1, &y1, &x2, &y2);
  EXPECT_EQ((std::vector<int16_t>{x1, y1, x2, y2}), (std::vector<int16_t>{303, 0, 319, 12}));
}

TEST_F(Mode19Test, CornersTurnClockwiseForAPositiveAngle) {
  Block pic = zb_test::numbered_picture(10, 4);
  int16_t px[4], py[4];
  // The angle is in radians, and y grows downwards, so a positive angle looks clockwise. The
  // tolerance of 1 covers fixed-point loss: in the arithmetic of rotput_pixel_by_pixel below, the
  // sine of this float comes out as 255 instead of 256, and 10 * 255 >> 8 is 9, not 10.
  calccorners(100, 100, 0, 0, float(M_PI / 2), 1.0f, pic.data(), px, py);
  // The top-right corner turns from (110, 100) to about (100, 110).
  EXPECT_NEAR(px[1], 100, 1);
  EXPECT_NEAR(py[1], 110, 1);
  EXPECT_NEAR(px[2], 96, 1);  // bottom-left: (100, 104) to about (96, 100)
  EXPECT_NEAR(py[2], 100, 1);
}

TEST_F(Mode19Test, UnturnedRotputDrawsAsPut) {
  // Colour 0 appears wherever i * j is a multiple of 4, so mode 4, which leaves 0 undrawn, gives a
  // different result from mode 0.
  Block pic = zb_test::make_picture(10, 10, [](int i, int j) { return (i * j) % 4 ? 30 + i : 0; });
  for (float scale : {1.0f, 0.0f}) {
    for (int mode : {0, 4, 6}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << " mode " << mode);
      zb_test::fill_pattern();
      // put takes the top-left corner and rotput the pivot, so 100 less the pivot offset of 5
      // gives 95.
      put(95, 95, pic.data(), int16_t(mode));
      const zb_test::Screen by_put = zb_test::snapshot();
      // The pattern must be laid again before the second drawing, since modes 4 and 6 both depend
      // on what is already on the screen.
      zb_test::fill_pattern();
      rotput(100, 100, 5, 5, 0.0f, scale, pic.data(), char(mode));
      EXPECT_EQ(zb_test::snapshot(), by_put);
    }
  }
}

TEST_F(Mode19Test, RotputOffTheScreenDrawsNothing) {
  Block pic = zb_test::numbered_picture(10, 10);
  zb_test::fill_pattern();
  const zb_test::Screen before = zb_test::snapshot();
  // The left edge is at 330 - 5 = 325, past the last column, 319.
  rotput(330, 100, 5, 5, 0.0f, 1.0f, pic.data(), 0);
  rotput(100, -20, 5, 5, 0.3f, 1.0f, pic.data(), 0);
  // This picture would be well inside the screen; it is the mode, -1, that keeps it from being
  // drawn.
  rotput(100, 100, 5, 5, 0.3f, 1.0f, pic.data(), -1);
  EXPECT_EQ(zb_test::snapshot(), before);
}

TEST_F(Mode19Test, RotputTurnsClockwiseAndScales) {
  // A bar 10 wide and 2 high pivoting on its top-left pixel hangs down
  // after a quarter turn.
  Block bar = zb_test::make_picture(10, 2, [](int, int) { return 9; });
  rotput(100, 100, 0, 0, float(M_PI / 2), 1.0f, bar.data(), 0);
  int count = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (pixel(x, y)) {
        ++count;
        EXPECT_TRUE(x >= 97 && x <= 100 && y >= 99 && y <= 110) << x << "," << y;
      }
  EXPECT_GE(count, 15);
  // Traced back as in rotput_pixel_by_pixel, offset (-1, 8) gives column 8 * 255 >> 8 = 7 and row
  // 255 >> 8 = 0, which is inside the bar.
  EXPECT_EQ(pixel(99, 108), 9);

  cls();  // scale 2 of a 4 x 4 picture: 8 x 8
  Block square = zb_test::numbered_picture(4, 4);
  rotput(50, 50, 0, 0, 0.0f, 2.0f, square.data(), 0);
  for (int y = 50; y < 58; ++y)
    for (int x = 50; x < 58; ++x)
      ASSERT_EQ(pixel(x, y), square[2 + (y - 50) / 2 * 4 + (x - 50) / 2]) << x << "," << y;
  // The corner itself lies at 58, but offset 8 traces back to column 4, one past the picture, so
  // nothing is drawn there.
  EXPECT_EQ(pixel(58, 50), 0);
  EXPECT_EQ(pixel(50, 58), 0);
}

// rotput as a plain walk over the covered box, each screen pixel traced
// back and tested on its own.
void rotput_pixel_by_pixel(int cx, int cy, int xo, int yo, float ang, float scale,
                           const Block& pic, int mode) {
  const double f = scale == 0.0f ? 1.0 : scale;
  // These are fixed-point numbers with 256 standing for 1, and the cast drops the fraction towards
  // 0. The same rounding is needed here as in rotput, or edge pixels would differ.
  const int64_t sine = int64_t(256.0 * std::sin(double(ang)) * f);
  const int64_t cosine = int64_t(256.0 * std::cos(double(ang)) * f);
  // The way back turns by the opposite angle and divides by the scale. At scale 2 and angle 0,
  // cosine is 512 and cosine2 is 128, so screen offset 7 becomes 7 * 128 >> 8 = column 3.
  const int64_t sine2 = int64_t(256.0 * std::sin(-double(ang)) / f);
  const int64_t cosine2 = int64_t(256.0 * std::cos(-double(ang)) / f);
  const int64_t w = pic[0], h = pic[1];
  const int64_t rx[4] = {-xo, w - xo, -xo, w - xo}, ry[4] = {-yo, -yo, h - yo, h - yo};
  int64_t minx = 1 << 30, maxx = -(1 << 30), miny = 1 << 30, maxy = -(1 << 30);
  for (int n = 0; n < 4; ++n) {
    // The shift rounds down, also below 0: -1020 >> 8 is -4, not -3.
    const int64_t x = ((rx[n] * cosine - ry[n] * sine) >> 8) + cx;
    const int64_t y = ((rx[n] * sine + ry[n] * cosine) >> 8) + cy;
    minx = std::min(minx, x), maxx = std::max(maxx, x);
    miny = std::min(miny, y), maxy = std::max(maxy, y);
  }
  // Clamping comes before the + 1 that makes the upper bound exclusive, so maxx is at most 320. A
  // picture wholly off one side still leaves a strip one pixel wide; its pixels trace back outside
  // the picture and are skipped below.
  minx = std::clamp<int64_t>(minx, 0, 319), maxx = std::clamp<int64_t>(maxx, 0, 319) + 1;
  miny = std::clamp<int64_t>(miny, 0, 199), maxy = std::clamp<int64_t>(maxy, 0, 199) + 1;
  for (int64_t y = miny; y < maxy; ++y)
    for (int64_t x = minx; x < maxx; ++x) {
      // Rounding down matters at the near edges: at scale 2, offset -1 gives -128 >> 8 = -1 and is
      // rejected, where rounding towards 0 would draw column 0 too wide.
      const int64_t px = (((x - cx) * cosine2 - (y - cy) * sine2) >> 8) + xo;
      const int64_t py = (((x - cx) * sine2 + (y - cy) * cosine2) >> 8) + yo;
      // This has to come before the read from pic, as px and py can lie outside the block near the
      // corners of the box.
      if (px < 0 || px >= w || py < 0 || py >= h) continue;
      const uint8_t c = pic[2 + py * w + px];
      if (mode == 4 && c == 0) continue;
      vmem[y * 320 + x] = mode == 6 ? uint8_t(vmem[y * 320 + x] + c) : c;
    }
}

TEST_F(Mode19Test, TurnedRotputTracesEveryCoveredPixelBack) {
  // Colours run up to 1 + 36 + 22 = 59, with 0 wherever i * 3 + j is a multiple of 5 to give mode
  // 4 holes to leave.
  Block pic = zb_test::make_picture(37, 23, [](int i, int j) { return (i * 3 + j) % 5 ? 1 + i + j : 0; });
  struct Case {
    int cx, cy, xo, yo;
    float ang, scale;
  } cases[] = {
      {160, 100, 18, 11, 0.5f, 1.0f},    {160, 100, 0, 0, 2.0f, 1.5f},     {40, 30, 36, 22, -1.0f, 0.7f},
      {10, 190, 18, 11, 3.14159f, 1.0f}, {300, 5, -10, 40, 0.3f, 2.0f},    {160, 100, 18, 11, 1.5708f, 3.0f},
      {160, 100, 18, 11, -2.5f, 1.3f},   {120, 80, 5, 20, 4.0f, 0.45f},    {200, 150, 30, 2, -0.01f, 1.0f},
      {-20, 100, 18, 11, 0.8f, 2.5f},    {160, 100, 18, 11, -1.5708f, 1.0f},
  };
  for (const Case& c : cases) {
    for (int mode : {0, 4, 6}) {
      SCOPED_TRACE(testing::Message() << "angle " << c.ang << " scale " << c.scale << " mode " << mode);
      zb_test::fill_pattern();
      rotput_pixel_by_pixel(c.cx, c.cy, c.xo, c.yo, c.ang, c.scale, pic, mode);
      const zb_test::Screen want = zb_test::snapshot();
      zb_test::fill_pattern();
      rotput(int16_t(c.cx), int16_t(c.cy), int16_t(c.xo), int16_t(c.yo), c.ang, c.scale, pic.data(),
             char(mode));
      // Comparing the list of differing positions with an empty one makes a failure print where
      // the two drawings part, as y * 320 + x.
      EXPECT_EQ(zb_test::changed(want, zb_test::snapshot()), std::vector<int>{});
    }
  }
}

TEST_F(Mode19Test, UnturnedRoteraseIsErase) {
  Block pic = zb_test::numbered_picture(60, 50);
  erase(0, 0, 319, 199, 0, 0, pic.data());
  const zb_test::Screen by_erase = zb_test::snapshot();
  cls();
  // With no turn and scale 1 the pivot (123, 45) maps each pixel to itself, so it must not shift
  // the tiling that erase lays from its own origin.
  roterase(0, 0, 319, 199, 123, 45, 0.0f, 1.0f, pic.data());
  EXPECT_EQ(zb_test::snapshot(), by_erase);
}

TEST_F(Mode19Test, TurnedRoteraseKeepsTheCentrePixelAndFillsOnlyItsRectangle) {
  Block pic = zb_test::numbered_picture(13, 7);
  zb_test::fill_pattern();
  const zb_test::Screen before = zb_test::snapshot();
  roterase(-40, 20, 250, 300, 123, 77, 0.7f, 1.5f, pic.data());
  // The tiling counts from the screen's corner: 77 % 7 is row 0 and 123 % 13 is column 6. The
  // centre is the fixed point of the turn, so it keeps that pixel whatever the angle and scale.
  EXPECT_EQ(pixel(123, 77), pic[2 + (77 % 7) * 13 + 123 % 13]);
  for (int i : zb_test::changed(before, zb_test::snapshot()))
    EXPECT_TRUE(i % 320 <= 250 && i / 320 >= 20) << i;
  EXPECT_NE(pixel(0, 199), zb_test::at(before, 0, 199));
}

TEST_F(Mode19Test, RoteraseOfNothingChangesNothing) {
  Block pic = zb_test::numbered_picture(13, 7), empty = {0, 7};
  zb_test::fill_pattern();
  const zb_test::Screen before = zb_test::snapshot();
  roterase(100, 10, 90, 20, 0, 0, 0.0f, 1.0f, pic.data());  // x1 > x2
  roterase(10, 100, 20, 90, 0, 0, 0.0f, 1.0f, pic.data());  // y1 > y2
  // Unlike in rotput, a scale of 0 does not count as 1 here.
  roterase(0, 0, 319, 199, 0, 0, 0.5f, 0.0f, pic.data());   // scale 0
  roterase(0, 0, 319, 199, 0, 0, 0.5f, 1.0f, empty.data());
  EXPECT_EQ(zb_test::snapshot(), before);
}

}  // namespace
}  // namespace zelbrock
