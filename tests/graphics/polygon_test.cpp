#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "graphics/polygon.hpp"
#include "graphics/primitives.hpp"
#include "pc/dos.hpp"
#include "screen.hpp"
#include "support/test_pc.hpp"

namespace zelbrock {
namespace {

using zb_test::Mode19Test;
using zb_test::pixel;

struct Shape {
  std::vector<int16_t> x, y;
  char draw(unsigned char colour, char mode) {
    return polygon(x.data(), y.data(), int16_t(x.size()), colour, mode);
  }
};

// Row y of the screen is lit exactly from x1 to x2 (x1 > x2: not at all).
void expect_row(int y, int x1, int x2) {
  for (int x = 0; x < 320; ++x)
    EXPECT_EQ(pixel(x, y) != 0, x >= x1 && x <= x2) << "pixel " << x << "," << y;
}

TEST_F(Mode19Test, FilledTriangleTakesItsBorder) {
  Shape triangle{{0, 4, 0}, {0, 0, 4}};
  EXPECT_EQ(triangle.draw(9, 0), 0);
  for (int y = 0; y <= 4; ++y) expect_row(y, 0, 4 - y);
  expect_row(5, 1, 0);
}

TEST_F(Mode19Test, OutlineModeDrawsTheEdgesAsLines) {
  Shape triangle{{10, 40, 12}, {5, 9, 30}};
  EXPECT_EQ(triangle.draw(9, 4), 0);
  const zb_test::Screen outline = zb_test::snapshot();
  cls();
  line(10, 5, 40, 9, 9, 0);
  line(40, 9, 12, 30, 9, 0);
  line(12, 30, 10, 5, 9, 0);
  EXPECT_EQ(zb_test::snapshot(), outline);
}

TEST_F(Mode19Test, PolygonsOfOneAndTwoPoints) {
  Shape dot{{7}, {8}};
  dot.draw(9, 0);
  EXPECT_EQ(zb_test::changed(zb_test::Screen(64000, 0), zb_test::snapshot()),
            std::vector<int>{8 * 320 + 7});
  cls();
  Shape bar{{0, 3}, {0, 0}};
  bar.draw(9, 0);
  expect_row(0, 0, 3);
  expect_row(1, 1, 0);
}

TEST_F(Mode19Test, NotchedShapeIsFilledAcrossTheNotch) {
  Shape notched{{0, 5, 10, 10, 0}, {0, 5, 0, 10, 10}};
  notched.draw(9, 0);
  for (int y = 0; y <= 10; ++y) expect_row(y, 0, 10);
  expect_row(11, 1, 0);
}

TEST_F(Mode19Test, EdgeWalkerRecordsTheLinesPoints) {
  // The edge (0, 0)-(4, 2) visits (0, 0), (1, 1), (2, 1), (3, 2), (4, 2).
  rangetype range[3] = {};
  compare_range(0, 0, 4, 2, 0, range);
  const int want[3][2] = {{0, 0}, {1, 2}, {3, 4}};
  for (int m = 0; m < 3; ++m) {
    EXPECT_EQ(range[m].doneonce, 1);
    EXPECT_EQ(range[m].x1, want[m][0]) << "row " << m;
    EXPECT_EQ(range[m].x2, want[m][1]) << "row " << m;
  }
  // Rows count from miny; an edge going back widens what is there.
  compare_range(-5, 12, 6, 10, 10, range);
  EXPECT_EQ(range[0].x1, 0);
  EXPECT_EQ(range[0].x2, 6);
  EXPECT_EQ(range[2].x1, -5);
  EXPECT_EQ(range[2].x2, 4);
}

TEST_F(Mode19Test, FillIsTheEdgeWalkersRowsDrawnByHline) {
  // Polygons of 1 to 6 corners, on the screen, across its edges and off it,
  // with edges of every slope and direction: the fill must equal the rows
  // compare_range records, each drawn with hline, pixel for pixel.
  std::mt19937 gen(1994);
  std::uniform_int_distribution<int> corners(1, 6), near(-3, 3), across(-60, 380);
  for (int trial = 0; trial < 600; ++trial) {
    Shape shape;
    const int n = corners(gen);
    const bool small = trial % 2 == 0;  // small ones put several points on a row
    const int cx = across(gen), cy = across(gen) * 5 / 8;
    for (int k = 0; k < n; ++k) {
      shape.x.push_back(int16_t(small ? cx + near(gen) * 3 : across(gen)));
      shape.y.push_back(int16_t(small ? cy + near(gen) : across(gen) * 5 / 8));
    }
    int16_t miny = shape.y[0], maxy = shape.y[0];
    for (int16_t v : shape.y) miny = std::min(miny, v), maxy = std::max(maxy, v);
    std::vector<rangetype> rows(std::size_t(maxy - miny + 1));
    for (int k = 0; k < n; ++k)
      compare_range(shape.x[k], shape.y[k], shape.x[(k + 1) % n], shape.y[(k + 1) % n], miny,
                    rows.data());
    for (char mode : {0, 6}) {
      zb_test::fill_pattern();
      for (int y = std::max<int>(miny, 0); y <= std::min<int>(maxy, 199); ++y)
        hline(rows[y - miny].x1, rows[y - miny].x2, int16_t(y), 9, mode);
      const zb_test::Screen want = zb_test::snapshot();
      zb_test::fill_pattern();
      EXPECT_EQ(shape.draw(9, mode), 0);
      ASSERT_EQ(zb_test::snapshot(), want) << "trial " << trial << ", mode " << int(mode);
    }
  }
}

TEST_F(Mode19Test, PolygonOffTheScreenDrawsNothingAndSucceeds) {
  zb_test::fill_pattern();
  const zb_test::Screen before = zb_test::snapshot();
  Shape above{{10, 50, 30}, {-30, -30, -1}};
  Shape below{{10, 50, 30}, {200, 230, 260}};
  Shape far{{-32768, 32767, 0}, {-32768, -32768, 32767}};  // every row of 16 bits
  EXPECT_EQ(above.draw(9, 6), 0);
  EXPECT_EQ(below.draw(9, 6), 0);
  EXPECT_EQ(Shape({{10, 50, 30}, {10, 20, 30}}).draw(9, 7), 0);  // no such mode
  EXPECT_EQ(zb_test::snapshot(), before);
  EXPECT_EQ(far.draw(9, 0), 0);  // and this one covers the screen
  EXPECT_EQ(zb_test::snapshot(), zb_test::Screen(64000, 9));
}

TEST_F(Mode19Test, PolygonReachingAboveTheScreenKeepsItsSpans) {
  Shape shifted{{40, 90, 10}, {20, 35, 60}};
  shifted.draw(9, 0);
  const zb_test::Screen tall = zb_test::snapshot();
  cls();
  for (auto& y : shifted.y) y = int16_t(y - 30);  // rows -10..30
  shifted.draw(9, 0);
  for (int y = 0; y <= 30; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(pixel(x, y), zb_test::at(tall, x, y + 30)) << x << "," << y;
}

TEST_F(Mode19Test, AddingAndSubtractingTheSameColourRestoresTheScreen) {
  Shape shapes[] = {
      {{20, 60, 25}, {10, 40, 90}},
      {{-120, 400, 160}, {-20, 80, 230}},  // past both side edges, above and below
      {{-30000, 30000, 0}, {100, 100, 101}},
  };
  for (Shape& s : shapes) {
    zb_test::fill_pattern();
    const zb_test::Screen before = zb_test::snapshot();
    s.draw(7, 6);
    const auto added = zb_test::changed(before, zb_test::snapshot());
    EXPECT_FALSE(added.empty());
    for (int i : added) EXPECT_EQ(uint8_t(vmem[i] - before[i]), 7) << "pixel changed twice";
    s.draw(256 - 7, 6);
    EXPECT_EQ(zb_test::snapshot(), before);
  }
}

TEST_F(Mode19Test, PolygonOutOfMemoryDrawsNothingAndReturnsOne) {
  // A short row table and one of more rows than the screen has: each fill
  // takes one allocation, whatever its size.
  for (Shape triangle : {Shape{{0, 40, 0}, {0, 0, 40}}, Shape{{0, 40, 0}, {-100, 0, 300}}}) {
    cls();
    pc::fail_allocation_after(0);
    EXPECT_EQ(triangle.draw(9, 0), 1);
    EXPECT_EQ(zb_test::snapshot(), zb_test::Screen(64000, 0));
    EXPECT_EQ(triangle.draw(9, 0), 0);  // the next allocation succeeds
    EXPECT_EQ(pixel(0, 0), 9);
    pc::fail_allocation_after(1);
    EXPECT_EQ(triangle.draw(9, 6), 0);
    EXPECT_EQ(triangle.draw(9, 6), 1);
    EXPECT_EQ(pixel(0, 0), 18);
    pc::fail_allocation_after(-1);
  }
}

TEST_F(Mode19Test, PolygonWithoutPointsDrawsNothing) {
  int16_t x = 5, y = 5;
  EXPECT_EQ(polygon(&x, &y, 0, 9, 0), 0);
  EXPECT_EQ(polygon(&x, &y, -3, 9, 0), 0);
  EXPECT_EQ(zb_test::snapshot(), zb_test::Screen(64000, 0));
}

}  // namespace
}  // namespace zelbrock
