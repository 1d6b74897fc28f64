#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "graphics/primitives.hpp"
#include "screen.hpp"
#include "support/test_pc.hpp"

namespace zelbrock {
namespace {

using zb_test::Mode19Test;
using zb_test::pixel;
using Points = std::set<std::pair<int, int>>;

// The pixels that differ from a blank screen.
Points lit() {
  Points out;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (pixel(x, y)) out.insert({x, y});
  return out;
}

// Pixels of the rectangle (x1, y1)-(x2, y2) inclusive.
Points rect(int x1, int y1, int x2, int y2) {
  Points out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.insert({x, y});
  return out;
}

TEST_F(Mode19Test, PutpixelAndGetpixelStopAtTheScreenEdges) {
  putpixel(319, 199, 9, 0);
  EXPECT_EQ(vmem[63999], 9);
  const zb_test::Screen before = zb_test::snapshot();
  for (auto [x, y] : {std::pair{320, 0}, {-1, 5}, {0, 200}, {-32768, 32767}})
    putpixel(int16_t(x), int16_t(y), 7, 0);
  EXPECT_EQ(zb_test::snapshot(), before);

  zb_test::fill_pattern();
  EXPECT_EQ(getpixel(-1, 0), 0);
  EXPECT_EQ(getpixel(0, 200), 0);
  vmem[5 * 320 + 3] = 200;
  EXPECT_EQ(getpixel(3, 5), char(200));  // signed: -56
  EXPECT_LT(getpixel(3, 5), 0);
}

TEST_F(Mode19Test, SgnIsTheSign) {
  EXPECT_EQ(sgn(42), 1);
  EXPECT_EQ(sgn(0), 0);
  EXPECT_EQ(sgn(-32768), -1);
}

TEST_F(Mode19Test, LineAndItsReverseTakeTheirOwnMiddlePixels) {
  struct Case {
    int x1, y1, x2, y2;
    Points pixels;
  } cases[] = {
      {0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
      {2, 1, 0, 0, {{2, 1}, {1, 0}, {0, 0}}},
      {4, 4, 4, 4, {{4, 4}}},
      {5, 5, 5, 10, rect(5, 5, 5, 10)},
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},  // y major, half to the far pixel
      {3, 3, 0, 0, {{3, 3}, {2, 2}, {1, 1}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
    cls();
    line(int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2), 5, 0);
    EXPECT_EQ(lit(), c.pixels);
  }
}

// The walk written out once more, point by point: the accumulator from half
// the major delta, a minor step when it reaches the major delta.
Points walked(int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = (x2 > x1) - (x2 < x1), sy = (y2 > y1) - (y2 < y1);
  const bool x_major = dx >= dy;
  const int major = x_major ? dx : dy, minor = x_major ? dy : dx;
  Points out{{x1, y1}};
  int x = x1, y = y1, accumulator = major / 2;
  for (int n = 0; n < major; ++n) {
    accumulator += minor;
    const bool moves = accumulator >= major;
    if (moves) accumulator -= major;
    if (x_major) x += sx, y += moves ? sy : 0;
    else y += sy, x += moves ? sx : 0;
    if (x >= 0 && x < 320 && y >= 0 && y < 200) out.insert({x, y});
  }
  return out;
}

TEST_F(Mode19Test, LinesInEveryDirectionFollowTheWalk) {
  // From the middle out to the screen's edges in all eight octants, and
  // ends beyond them, each pixel changed once (mode 6).
  const int ends[][2] = {{319, 130}, {300, 199}, {190, 199}, {0, 190}, {0, 50},
                         {40, 0},    {200, 0},   {319, 20},  {319, 100}, {160, 199},
                         {-50, 120}, {170, 260}, {400, -90}, {-3, -1}};
  for (const auto& end : ends) {
    SCOPED_TRACE(testing::Message() << "to " << end[0] << "," << end[1]);
    cls();
    line(160, 100, int16_t(end[0]), int16_t(end[1]), 1, 6);
    EXPECT_EQ(lit(), walked(160, 100, end[0], end[1]));
    for (const auto& [x, y] : lit()) ASSERT_EQ(pixel(x, y), 1) << x << "," << y;
  }
}

TEST_F(Mode19Test, LineIsClippedPixelByPixelForAnyEnds) {
  // Ends as far apart as 16 bits allow still give the whole row.
  line(-32768, 0, 32767, 0, 3, 0);
  EXPECT_EQ(lit(), rect(0, 0, 319, 0));
  cls();
  line(-10, -10, 400, 400, 3, 0);  // the diagonal through the screen
  EXPECT_EQ(lit().size(), 200u);
  EXPECT_EQ(pixel(0, 0), 3);
  EXPECT_EQ(pixel(199, 199), 3);
}

TEST_F(Mode19Test, LineInXorModeDrawnTwiceRestoresTheScreen) {
  zb_test::fill_pattern();
  const zb_test::Screen before = zb_test::snapshot();
  line(7, 190, 300, 3, 0x5A, 1);
  EXPECT_NE(zb_test::snapshot(), before);
  line(7, 190, 300, 3, 0x5A, 1);
  EXPECT_EQ(zb_test::snapshot(), before);
}

TEST_F(Mode19Test, BoxClampsEachCornerAndTakesThemInEitherOrder) {
  struct Case {
    int x1, y1, x2, y2;
    Points pixels;
  } cases[] = {
      {10, 10, 5, 5, rect(5, 5, 10, 10)},
      {-10, -10, 5, 5, rect(0, 0, 5, 5)},
      {330, 10, 400, 20, rect(319, 10, 319, 20)},  // wholly right: the edge column
      {0, -50, 319, -1, rect(0, 0, 319, 0)},
      {0, 0, 319, 199, rect(0, 0, 319, 199)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    cls();
    box(int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2), 9, 0);
    EXPECT_EQ(lit(), c.pixels);
  }
}

TEST_F(Mode19Test, BoxOutlineDrawsTheBorderOnly) {
  box(20, 30, 10, 40, 9, 4);
  Points border = rect(10, 30, 20, 40);
  for (const auto& p : rect(11, 31, 19, 39)) border.erase(p);
  EXPECT_EQ(lit(), border);
  cls();
  box(5, 5, 5, 9, 9, 4);
  EXPECT_EQ(lit(), rect(5, 5, 5, 9));
  cls();
  box(7, 7, 7, 7, 9, 4);
  EXPECT_EQ(lit(), rect(7, 7, 7, 7));
}

TEST_F(Mode19Test, BoxModesUseTheLowByteOfTheColour) {
  vmem[0] = 20, vmem[1] = 2;
  box(0, 0, 1, 0, -4, 6);
  EXPECT_EQ(vmem[0], 16);
  EXPECT_EQ(vmem[1], 254);
  box(0, 0, 1, 0, 0x104, 6);  // only 4 reaches the screen
  EXPECT_EQ(vmem[0], 20);

  vmem[320] = 0, vmem[321] = 3;
  box(0, 1, 1, 1, 8, 5);  // mode 5: only onto colour 0
  EXPECT_EQ(vmem[320], 8);
  EXPECT_EQ(vmem[321], 3);
}

TEST_F(Mode19Test, CircleOfRadiusOne) {
  circle(50, 60, 1, 9, 4);
  EXPECT_EQ(lit(), (Points{{49, 60}, {51, 60}, {50, 59}, {50, 61}}));
  cls();
  circle(50, 60, 1, 9, 0);
  EXPECT_EQ(lit(), rect(49, 59, 51, 61));
  cls();
  circle(50, 60, 0, 9, 0);  // 0 counts as 1
  EXPECT_EQ(lit(), rect(49, 59, 51, 61));
}

TEST_F(Mode19Test, CircleWithANegativeRadiusIsTheSameCircle) {
  for (int mode : {0, 4}) {
    cls();
    circle(100, 100, 5, 9, char(mode));
    const zb_test::Screen positive = zb_test::snapshot();
    cls();
    circle(100, 100, -5, 9, char(mode));
    EXPECT_EQ(zb_test::snapshot(), positive) << "mode " << mode;
  }
}

TEST_F(Mode19Test, FilledCircleChangesEachPixelOnceAndIsRound) {
  circle(100, 100, 20, 1, 6);
  const Points disc = lit();
  for (const auto& [x, y] : disc) {
    EXPECT_EQ(pixel(x, y), 1) << x << "," << y;
    // Column dx reaches as high as the column next to it towards the centre.
    const int adx = std::abs(x - 100), dy = y - 100;
    EXPECT_LE((adx ? (adx - 1) * (adx - 1) : 0) + dy * dy, 20 * 20) << x << "," << y;
  }
  EXPECT_TRUE(disc.count({80, 100}) && disc.count({120, 100}) && disc.count({100, 80}) &&
              disc.count({100, 120}));
  EXPECT_FALSE(disc.count({79, 100}) || disc.count({100, 121}));
}

TEST_F(Mode19Test, CircleWorksBeyondRadius181) {
  // Radius 200 about the centre covers the whole screen; its squares do not
  // fit 16 bits.
  circle(160, 100, 200, 9, 0);
  EXPECT_EQ(lit().size(), 64000u);
  cls();
  circle(160, 100, 190, 9, 4);  // the outline runs wholly round the screen
  EXPECT_TRUE(lit().empty());
  circle(160, 300, 250, 9, 4);  // its topmost point is (160, 50)
  EXPECT_EQ(pixel(160, 50), 9);
  EXPECT_EQ(pixel(160, 49), 0);
}

TEST_F(Mode19Test, HlineFillsEitherWayAndIsClippedToTheScreen) {
  hline(20, 10, 7, 9, 0);
  EXPECT_EQ(lit(), rect(10, 7, 20, 7));
  cls();
  hline(10, 20, 7, 0, 4);  // mode 4, colour 0: nothing
  hline(10, 20, 8, 9, 4);
  EXPECT_EQ(lit(), rect(10, 8, 20, 8));
  cls();
  hline(-50, 400, 5, 9, 0);
  EXPECT_EQ(lit(), rect(0, 5, 319, 5));
  cls();
  for (auto [x1, x2, y] : {std::tuple{-50, -1, 5}, {320, 500, 5}, {0, 319, -1}, {0, 319, 200}})
    hline(int16_t(x1), int16_t(x2), int16_t(y), 9, 6);
  EXPECT_TRUE(lit().empty());
}

TEST_F(Mode19Test, ClsClearsEveryByte) {
  zb_test::fill_pattern();
  cls();
  EXPECT_EQ(zb_test::snapshot(), zb_test::Screen(64000, 0));
}

}  // namespace
}  // namespace zelbrock
