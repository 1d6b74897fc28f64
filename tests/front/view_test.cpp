#include <gtest/gtest.h>

#include "front/view.hpp"

namespace {

using front::DriverPoint;
using front::MickeyPoint;
using front::ViewRect;

TEST(WindowView, ScreenFillsTheLargest4To3AreaWithBars) {
  struct Case {
    int w, h;
    ViewRect view;
  };
  const Case cases[] = {
      {960, 720, {0, 0, 960, 720}},       // the start size: no bars
      {320, 240, {0, 0, 320, 240}},
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {1000, 1000, {0, 125, 1000, 750}},   // tall: bars above and below
      {640, 400, {53, 0, 533, 400}},       // 533.3 wide, rounded
      {0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(front::fit_viewport(c.w, c.h), c.view) << c.w << "x" << c.h;
}

TEST(WindowView, PrescaleIsTheLargestWholeMultipleWithinTheViewport) {
  struct Case {
    ViewRect view;
    int max_w, max_h;
    front::Prescale scale;
    bool exact;
  };
  const Case cases[] = {
      {{0, 0, 960, 720}, 0, 0, {3, 3}, false},  // rows 3.6 pixels tall: blended at the edges
      {{240, 0, 1440, 1080}, 0, 0, {4, 5}, false},
      {{0, 0, 320, 240}, 0, 0, {1, 1}, false},
      {{0, 0, 200, 150}, 0, 0, {1, 1}, false},  // smaller than the screen: at least 1x
      {{0, 0, 640, 400}, 0, 0, {2, 2}, true},
      {{240, 0, 1440, 1080}, 1024, 1024, {3, 5}, false},  // held to the largest texture
  };
  for (const Case& c : cases) {
    EXPECT_EQ(front::prescale_for(c.view, c.max_w, c.max_h), c.scale)
        << c.view.w << "x" << c.view.h;
    EXPECT_EQ(front::prescale_is_exact(c.view, c.scale), c.exact) << c.view.w << "x" << c.view.h;
  }
}

TEST(WindowView, StartSizeIs960x720OrTheLargestMultipleThatFits) {
  EXPECT_EQ(front::initial_window_scale(1920, 1040), 3);
  EXPECT_EQ(front::initial_window_scale(960, 720), 3);
  EXPECT_EQ(front::initial_window_scale(959, 720), 2);
  EXPECT_EQ(front::initial_window_scale(800, 570), 2);
  EXPECT_EQ(front::initial_window_scale(600, 400), 1);
  EXPECT_EQ(front::initial_window_scale(100, 100), 1);
}

TEST(WindowView, PointerMapsThroughScaleAndBarsOntoTheDriversScreen) {
  struct Case {
    const char* what;
    ViewRect view;
    int wx, wy;
    DriverPoint driver;
  };
  const Case cases[] = {
      {"top-left pixel", {0, 0, 960, 720}, 0, 0, {0, 0}},
      {"bottom-right pixel", {0, 0, 960, 720}, 959, 719, {639, 199}},
      {"centre", {0, 0, 960, 720}, 480, 360, {320, 100}},
      {"half a screen pixel across", {0, 0, 960, 720}, 2, 0, {1, 0}},
      {"row 1 starts 3.6 pixels down", {0, 0, 960, 720}, 0, 3, {0, 0}},
      {"row 1", {0, 0, 960, 720}, 0, 4, {0, 1}},
      {"left bar", {240, 0, 1440, 1080}, 100, 540, {0, 100}},
      {"right bar", {240, 0, 1440, 1080}, 1919, 0, {639, 0}},
      {"viewport's first pixel", {240, 0, 1440, 1080}, 240, 0, {0, 0}},
      {"bar below", {0, 125, 1000, 750}, 500, 990, {320, 199}},
      {"bar above", {0, 125, 1000, 750}, 500, 3, {320, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(front::driver_point(front::mickey_point(c.view, c.wx, c.wy)), c.driver) << c.what;
}

TEST(WindowView, MotionCountsMickeysExactlyAtAnyScale) {
  // 960 x 720: a window pixel is a third of a screen pixel across (2/3 of a
  // mickey) and 200/720 of a row down (5/9 of a mickey).
  ViewRect view{0, 0, 960, 720};
  MickeyPoint start = front::mickey_point(view, 100, 100);
  MickeyPoint across = front::mickey_point(view, 100 + 300, 100);
  MickeyPoint down = front::mickey_point(view, 100, 100 + 720);
  EXPECT_EQ(across.x - start.x, 200);  // 100 screen pixels
  EXPECT_EQ(down.y - start.y, 400);    // the whole screen's height: 2 a row
  // Off the screen the count goes on: the mouse still moves.
  EXPECT_EQ(front::mickey_point(view, -30, 0).x, -20);

  // A captured mouse moves by relative steps; the fractions carry over.
  front::MickeyCounter counter;
  int sum_x = 0, sum_y = 0;
  for (int i = 0; i < 9; ++i) {
    auto m = counter.move(view, 1, 1);
    EXPECT_GE(m.dx, 0);
    EXPECT_LE(m.dx, 1);
    sum_x += m.dx;
    sum_y += m.dy;
  }
  EXPECT_EQ(sum_x, 6);
  EXPECT_EQ(sum_y, 5);
  auto back = counter.move(view, -9, -9);
  EXPECT_EQ(sum_x + back.dx, 0);
  EXPECT_EQ(sum_y + back.dy, 0);
}

}  // namespace
