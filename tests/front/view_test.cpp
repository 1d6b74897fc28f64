#include <gtest/gtest.h>

#include <vector>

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

// The first window is the largest whole multiple of the picture that leaves
// the desktop's usable area room for the window's frame: 960 x 720 on a
// 1280 x 1024 desktop, 2560 x 1920 on a 4K one.
TEST(WindowView, FirstWindowIsTheLargestWholeMultipleThatFitsTheDesktop) {
  using front::PictureMode;
  struct Case {
    int w, h;
    PictureMode mode;
    front::WindowSize size;
  };
  const Case cases[] = {
      {1280, 984, PictureMode::kFourThree, {960, 720}},   // 1280 x 960 would fill it edge to edge
      {1024, 768, PictureMode::kFourThree, {960, 720}},
      {1920, 1040, PictureMode::kFourThree, {1280, 960}},
      {3840, 2112, PictureMode::kFourThree, {2560, 1920}},
      {800, 570, PictureMode::kFourThree, {640, 480}},
      {100, 100, PictureMode::kFourThree, {320, 240}},  // at least 1x
      {1920, 1040, PictureMode::kSquarePixels, {1280, 800}},
      {3840, 2112, PictureMode::kSquarePixels, {3200, 2000}},
      {1920, 1040, PictureMode::kInteger, {960, 800}},
      {3840, 2112, PictureMode::kInteger, {2560, 2000}},
      {100, 100, PictureMode::kInteger, {320, 200}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(front::first_window_size(c.w, c.h, c.mode), c.size)
        << c.w << "x" << c.h << " " << front::picture_mode_name(c.mode);
}

// Each picture mode in a table of window sizes: 4:3 fills the largest 4:3
// area; integer takes whole multiples, the largest whose shape is nearest
// 4:3 (5 x 6 is exact), never a wider one that would stray further; square
// pixels the largest 16:10 area.
TEST(WindowView, EachPictureModePlacesThePictureInTheWindow) {
  using front::PictureMode;
  struct Case {
    int w, h;
    PictureMode mode;
    ViewRect view;
  };
  const Case cases[] = {
      {960, 720, PictureMode::kFourThree, {0, 0, 960, 720}},
      {1920, 1080, PictureMode::kFourThree, {240, 0, 1440, 1080}},
      {1600, 1200, PictureMode::kInteger, {0, 0, 1600, 1200}},   // 5 x 6: 4:3 exactly
      {960, 720, PictureMode::kInteger, {0, 60, 960, 600}},      // 3 x 3, nearer than 2 x 3
      {1920, 1080, PictureMode::kInteger, {320, 40, 1280, 1000}},  // 4 x 5
      {1000, 1000, PictureMode::kInteger, {20, 100, 960, 800}},  // 4 x 5 is too wide: 3 x 4
      {640, 480, PictureMode::kInteger, {0, 40, 640, 400}},
      {300, 190, PictureMode::kInteger, {23, 0, 253, 190}},      // no whole multiple: 4:3
      {960, 720, PictureMode::kSquarePixels, {0, 60, 960, 600}},
      {1920, 1080, PictureMode::kSquarePixels, {96, 0, 1728, 1080}},
      {0, 0, PictureMode::kSquarePixels, {0, 0, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(front::fit_picture(c.w, c.h, c.mode), c.view)
        << c.w << "x" << c.h << " " << front::picture_mode_name(c.mode);
  for (PictureMode mode : {PictureMode::kFourThree, PictureMode::kInteger, PictureMode::kSquarePixels})
    EXPECT_EQ(front::picture_mode_named(front::picture_mode_name(mode)), mode);
  EXPECT_FALSE(front::picture_mode_named("16:9"));
}

// Scanlines darken the last third of each screen row once a row is at least
// two pixels tall: one row in two at 2x, one in three at 3x, none at 1x.
TEST(WindowView, ScanlinesAreTheLastThirdOfEachScreenRow) {
  struct Case {
    int height;
    std::vector<bool> first_rows;
    int dark_rows;
  };
  const Case cases[] = {
      {200, {false, false, false}, 0},
      {399, {false, false, false}, 0},
      {400, {false, true, false, true}, 200},
      {600, {false, false, true, false, false, true}, 200},
      {1200, {false, false, false, false, true, true}, 400},
  };
  for (const Case& c : cases) {
    for (std::size_t y = 0; y < c.first_rows.size(); ++y)
      EXPECT_EQ(front::scanline_row(int(y), c.height), c.first_rows[y]) << c.height << " row " << y;
    int dark = 0;
    for (int y = 0; y < c.height; ++y) dark += front::scanline_row(y, c.height);
    EXPECT_EQ(dark, c.dark_rows) << c.height;
  }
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
