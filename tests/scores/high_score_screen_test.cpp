#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "graphics/polygon.hpp"
#include "machine/services.hpp"
#include "pc/dos.hpp"
#include "pc/machine.hpp"
#include "scores/high_score_screen.hpp"
#include "scores_support.hpp"
#include "state/game_state.hpp"
#include "support/test_pc.hpp"

using namespace zelbrock;
using zb_test::Screen;
using zb_test::snapshot;
using zb_test::table_bytes;
using zb_test::write_bytes;

namespace {

constexpr std::uint64_t kTickNs = 54'925'494;  // 65536 / 1193180 s

class HighScoreScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all("HSCR.DAT");
    power_on("");
  }

  // A fresh PC on `script`, with a 6 x 6 font of solid cells and no
  // background pictures (0 x 0: the tiling draws nothing).
  void power_on(const std::string& script) {
    zb_test::power_on_in_mode19(script);
    zb_test::use_solid_font(6, 6);
    std::memset(backgpic, 0, sizeof backgpic);
  }

  // Busy backgrounds, with colours near 255 so that the figure's additions
  // wrap around.
  static void use_patterned_backgrounds() {
    auto tile = [](unsigned char* pic, int w, int h, int base) {
      pic[0] = std::uint8_t(w);
      pic[1] = std::uint8_t(h);
      for (int i = 0; i < w * h; ++i) pic[2 + i] = std::uint8_t(base + i * 37);
    };
    tile(backgpic[0], 5, 3, 250);
    tile(backgpic[1], 7, 4, 16);
  }

  static std::uint8_t pixel(int x, int y) { return vmem[y * 320 + x]; }

  // Columns of row y that hold text colour 15.
  static std::vector<int> white_columns(int y, int from, int to) {
    std::vector<int> out;
    for (int x = from; x <= to; ++x)
      if (pixel(x, y) == 15) out.push_back(x);
    return out;
  }
};

TEST_F(HighScoreScreenTest, LaysTheTableOutByTheFontSize) {
  write_bytes("HSCR.DAT", table_bytes({{"AB", "1234"}, {"C", "5"}, {"D E", "4294967295"}}));
  draw_high_score_table();
  // The panel (40, 60)-(280, 140) and its three rings.
  EXPECT_EQ(pixel(40, 60), 24);
  EXPECT_EQ(pixel(280, 140), 24);
  EXPECT_EQ(pixel(41, 61), 20);
  EXPECT_EQ(pixel(42, 62), 28);
  EXPECT_EQ(pixel(43, 63), 0);
  EXPECT_EQ(pixel(39, 59), 0);
  // Names from (50, 70) a row of 6 pixels apart; every score's last digit
  // ends at column 263.
  for (int y : {70, 75}) {
    EXPECT_EQ(white_columns(y, 44, 278), (std::vector<int>{50, 51, 52, 53, 54, 55, 56, 57, 58, 59,
                                                            60, 61, 240, 241, 242, 243, 244, 245,
                                                            246, 247, 248, 249, 250, 251, 252, 253,
                                                            254, 255, 256, 257, 258, 259, 260, 261,
                                                            262, 263}));
  }
  const auto second = white_columns(76, 44, 278);
  ASSERT_EQ(second.size(), 12u);
  EXPECT_EQ(second.front(), 50);
  EXPECT_EQ(second.back(), 263);
  EXPECT_EQ(second[6], 258);
  const auto third = white_columns(82, 44, 278);
  EXPECT_EQ(third.front(), 50);
  EXPECT_EQ(third[18], 204);  // ten digits from 204 to 263
  EXPECT_EQ(third.back(), 263);
  EXPECT_TRUE(white_columns(88, 44, 278).empty());
  EXPECT_TRUE(white_columns(69, 44, 278).empty());
}

TEST_F(HighScoreScreenTest, TheRowsFollowTheFont) {
  zb_test::use_solid_font(8, 10);
  write_bytes("HSCR.DAT", table_bytes({{"A", "7"}}));
  draw_high_score_table();
  // Panel (40, 40)-(280, 160); the first row at 100 - 5 x 10; the digit's
  // cell ends one cell before x = 270.
  EXPECT_EQ(pixel(40, 40), 24);
  EXPECT_EQ(pixel(280, 160), 24);
  EXPECT_EQ(white_columns(50, 44, 278), (std::vector<int>{50, 51, 52, 53, 54, 55, 56, 57, 254,
                                                           255, 256, 257, 258, 259, 260, 261}));
}

TEST_F(HighScoreScreenTest, AMissingFileOrForeignLinesStillShowInStep) {
  draw_high_score_table();
  EXPECT_TRUE(white_columns(70, 0, 319).empty());
  // A 22-character name (cut to 18) and a score line of 25 characters (the
  // first 19 shown): each entry after them is on its own row.
  write_bytes("HSCR.DAT",
              "ABCDEFGHIJKLMNOPQRSTUV\r\n1\r\nB\r\n1234567890123456789012345\r\nC\r\n2\r\n");
  draw_high_score_table();
  auto span = [](int from, int to) {
    std::vector<int> v;
    for (int x = from; x <= to; ++x) v.push_back(x);
    return v;
  };
  auto join = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  EXPECT_EQ(white_columns(70, 0, 319), join(span(50, 157), span(258, 263)));
  EXPECT_EQ(white_columns(76, 0, 319), join(span(50, 55), span(156, 269)));
  EXPECT_EQ(white_columns(82, 0, 319), join(span(50, 55), span(258, 263)));
}

// --- the figure --------------------------------------------------------------------

TEST_F(HighScoreScreenTest, TheFigureStartsAsADiagonalAndKeepsItsLinks) {
  figuretype figure;
  ASSERT_EQ(start_figure(figure), 1);
  EXPECT_FLOAT_EQ(figure.x[0], 160);
  EXPECT_FLOAT_EQ(figure.y[31], float(100 + 31 * std::sqrt(8.0)));
  for (int frame = 0; frame < 500; ++frame) {
    move_figure(figure);
    ASSERT_GE(figure.ang, 0);
    ASSERT_LE(figure.ang, 6.283185307179586);
    ASSERT_GE(figure.ang2, 0);
    ASSERT_LE(figure.ang2, 6.283185307179586);
    // The head is on its path; every other point has slid along the line
    // to its predecessor (as moved) until the square of their distance,
    // truncated to a whole number, is chunksize squared.
    const double a = figure.ang, a2 = figure.ang2;
    ASSERT_NEAR(figure.x[0], 160 + std::sin(a) * (130 + 50 * std::cos(a2)), 1e-3);
    ASSERT_NEAR(figure.y[0], 100 + std::cos(a) * (60 + 40 * std::cos(a2)), 1e-3);
    for (int n = 1; n < numpoints; ++n) {
      const double bx = figure.oldx[n] - figure.x[n - 1], by = figure.oldy[n] - figure.y[n - 1];
      const double before = std::hypot(bx, by);
      const double whole = std::floor(bx * bx + by * by);
      const double expected = whole == 0 ? before : before * chunksize / std::sqrt(whole);
      const double link = std::hypot(figure.x[n] - figure.x[n - 1], figure.y[n] - figure.y[n - 1]);
      ASSERT_NEAR(link, expected, 1e-3) << "frame " << frame << " point " << n;
      ASSERT_NEAR(figure.x[n] - figure.x[n - 1], bx * expected / before, 1e-3);
    }
  }
  end_figure(figure);
}

TEST_F(HighScoreScreenTest, ALinksTriangleFeathersBehindIt) {
  // Point 1 at (100, 50), point 0 four pixels to its right.
  float x[2] = {104, 100}, y[2] = {50, 50};
  int16_t drawx[4], drawy[4];
  link_triangle(x, y, 1, drawx, drawy);
  EXPECT_EQ((std::vector<int>{drawx[0], drawy[0], drawx[1], drawy[1], drawx[2], drawy[2]}),
            (std::vector<int>{100, 48, 100, 52, 76, 50}));
  // Corners truncate toward zero, on both sides of 0.
  float nx[2] = {-1.5f, 1.5f}, ny[2] = {-0.5f, 0.3f};
  link_triangle(nx, ny, 1, drawx, drawy);
  EXPECT_EQ((std::vector<int>{drawx[0], drawy[0], drawx[1], drawy[1], drawx[2], drawy[2]}),
            (std::vector<int>{1, 1, 1, -1, 19, 5}));
}

// After the screen has run for some frames, every pixel shows its colour as
// drawn plus 2 for each triangle of the last frame that covers it.
TEST_F(HighScoreScreenTest, TheFigureLeavesTheScreenUnderItIntact) {
  power_on("wait 40ticks\nkey Space\n");
  use_patterned_backgrounds();
  write_bytes("HSCR.DAT", table_bytes({{"Ann", "500"}, {"Bob", "40"}}));
  show_high_scores();
  const Screen shown = snapshot();
  draw_high_score_table();
  const Screen drawn = snapshot();
  ASSERT_NE(shown, drawn);

  figuretype figure;
  ASSERT_EQ(start_figure(figure), 1);
  int matches = 0, frames = 0;
  for (int k = 1; k <= 80; ++k) {
    move_figure(figure);
    cls();
    for (int16_t n = 1; n < numpoints; ++n) {
      int16_t drawx[4], drawy[4];
      link_triangle(figure.x, figure.y, n, drawx, drawy);
      polygon(drawx, drawy, 3, 1, 6);
    }
    bool all = true;
    for (int i = 0; i < 64000 && all; ++i)
      all = shown[i] == std::uint8_t(drawn[i] + 2 * vmem[i]);
    if (all) ++matches, frames = k;
  }
  end_figure(figure);
  EXPECT_EQ(matches, 1);
  // One frame a tick, the first after a tick begins.
  EXPECT_GE(frames, 38);
  EXPECT_LE(frames, 41);
}

TEST_F(HighScoreScreenTest, OnlyInputAfterTheScreenIsDrawnEndsIt) {
  struct Case {
    const char* what;
    const char* script;
    std::uint64_t ends_after_ns;
  };
  const Case cases[] = {
      {"a key typed before", "key a\nwait 10ticks\nkey b\n", 10 * kTickNs},
      {"a button held from before", "mouse down left\nwait 5ticks\nmouse up left\nwait 5ticks\nkey b\n",
       10 * kTickNs},
      {"a click, released later", "wait 8ticks\nmouse down right\nwait 4ticks\nmouse up right\n",
       12 * kTickNs},
  };
  for (const Case& c : cases) {
    power_on(c.script);
    show_high_scores();
    const std::uint64_t now = pc::machine().clock.now_ns();
    EXPECT_GE(now, c.ends_after_ns) << c.what;
    EXPECT_LT(now, c.ends_after_ns + 2 * kTickNs) << c.what;
    // Nothing is left over for the next screen.
    EXPECT_EQ(kbhit(), 0) << c.what;
    EXPECT_EQ(buttonpressed(), 0) << c.what;
  }
}

TEST_F(HighScoreScreenTest, WithoutMemoryForTheFigureTheTableIsShownAndLeftAtOnce) {
  write_bytes("HSCR.DAT", table_bytes({{"Ann", "500"}}));
  for (int failing = 0; failing < 4; ++failing) {
    power_on("key a\n");
    pc::fail_allocation_after(failing);
    show_high_scores();
    pc::fail_allocation_after(-1);
    EXPECT_LT(pc::machine().clock.now_ns(), kTickNs) << failing;
    EXPECT_EQ(pixel(50, 70), 15) << failing;
    EXPECT_EQ(kbhit(), 0) << failing;
  }
}

}  // namespace
