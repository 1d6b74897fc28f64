/*
 * Checks vectors that hold a start, an end and the extent between them, and points that move by
 * such an extent.
 */
#include <gtest/gtest.h>

#include "machine/geoclass.hpp"

namespace zelbrock {
namespace {

void expect_vector(const vectortype& v, int x1, int y1, int x2, int y2, int dx, int dy) {
  EXPECT_EQ(v.x1, x1);
  EXPECT_EQ(v.y1, y1);
  EXPECT_EQ(v.x2, x2);
  EXPECT_EQ(v.y2, y2);
  EXPECT_EQ(v.deltax, dx);
  EXPECT_EQ(v.deltay, dy);
}

TEST(Vectortype, ConstructionInitAndSums) {
  vectortype v;
  expect_vector(v, 0, 0, 0, 0, 0, 0);
  v.init(3, 4, 10, 2);
  expect_vector(v, 3, 4, 10, 2, 7, -2);

  vectortype sum;
  sum.init(5, 5, 5, 5);
  vectortype reading;
  reading.init(100, 100, 103, 98);
  // Only the reading's extent (3, -2) counts: it moves the end from (5, 5) to (8, 3), and the
  // reading's start at 100 drops out.
  sum += reading;
  expect_vector(sum, 5, 5, 8, 3, 3, -2);
  vectortype still;
  sum += still;
  expect_vector(sum, 5, 5, 8, 3, 3, -2);
}

TEST(Vectortype, OtherOperatorsKeepTheInvariant) {
  vectortype a, b;
  a.init(1, 1, 5, 3);  // extent (4, 2)
  b.init(0, 0, 1, 1);  // extent (1, 1)
  expect_vector(a + b, 1, 1, 6, 4, 5, 3);
  expect_vector(a - b, 1, 1, 4, 2, 3, 1);
  // Scaling acts on the extent, (4, 2) to (6, 3), and the end follows from the fixed start: 1 + 6
  // = 7, 1 + 3 = 4.
  expect_vector(a * 1.5f, 1, 1, 7, 4, 6, 3);
  a -= b;
  expect_vector(a, 1, 1, 4, 2, 3, 1);
  a *= -1.0f;
  expect_vector(a, 1, 1, -2, 0, -3, -1);
}

TEST(Pointtype, MovesByAVectorsExtent) {
  pointtype p;
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  p.setpos(10, 20);
  vectortype v;
  // The extent is (3, -4), so adding takes (10, 20) to (13, 16) and subtracting takes it to (7,
  // 24).
  v.init(50, 50, 53, 46);
  pointtype q = p + v;
  EXPECT_EQ(q.x, 13);
  EXPECT_EQ(q.y, 16);
  q = p - v;
  EXPECT_EQ(q.x, 7);
  EXPECT_EQ(q.y, 24);
  p += v;
  p -= v;
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
}

}  // namespace
}  // namespace zelbrock
