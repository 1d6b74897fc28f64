#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "pc/bios.hpp"
#include "pc/machine.hpp"
#include "pc/mouse.hpp"
#include "support/test_pc.hpp"

namespace {

TEST(MouseDriver, MickeysMoveThe640WideVirtualPointer) {
  pc::MouseDriver mouse;
  mouse.power_on(true);
  EXPECT_EQ(mouse.x(), 320);
  EXPECT_EQ(mouse.y(), 100);
  mouse.move(10, 10);  // one mickey per x unit, two per row
  EXPECT_EQ(mouse.x(), 330);
  EXPECT_EQ(mouse.y(), 105);
  mouse.move(0, 1);  // half a row waits for the next mickey
  EXPECT_EQ(mouse.y(), 105);
  mouse.move(0, 1);
  EXPECT_EQ(mouse.y(), 106);
  mouse.move(1000, 1000);
  EXPECT_EQ(mouse.x(), 639);
  EXPECT_EQ(mouse.y(), 199);
}

TEST(MouseDriver, MotionCountersResetOnRead) {
  pc::MouseDriver mouse;
  mouse.power_on(true);
  mouse.move(25, -7);
  auto first = mouse.read_motion();
  EXPECT_EQ(first.dx, 25);
  EXPECT_EQ(first.dy, -7);
  auto second = mouse.read_motion();
  EXPECT_EQ(second.dx, 0);
  EXPECT_EQ(second.dy, 0);
  // Counting goes on at the screen edge, where the pointer stops.
  mouse.move_to(639, 100);
  mouse.read_motion();
  mouse.move(50, 0);
  EXPECT_EQ(mouse.read_motion().dx, 50);
}

TEST(MouseDriver, ShowHideCounter) {
  pc::MouseDriver mouse;
  mouse.power_on(true);
  EXPECT_FALSE(mouse.cursor_visible());  // hidden after the reset
  mouse.show();
  EXPECT_TRUE(mouse.cursor_visible());
  mouse.show();  // no higher than 0
  mouse.hide();
  EXPECT_FALSE(mouse.cursor_visible());
  mouse.hide();
  mouse.show();
  EXPECT_FALSE(mouse.cursor_visible());  // two hides need two shows
  mouse.show();
  EXPECT_TRUE(mouse.cursor_visible());
}

TEST(MouseDriver, LimitsClampThePositionInEitherOrder) {
  pc::MouseDriver mouse;
  mouse.power_on(true);
  mouse.set_horizontal_limits(400, 100);
  mouse.set_vertical_limits(50, 60);
  mouse.set_position(0, 0);
  EXPECT_EQ(mouse.x(), 100);
  EXPECT_EQ(mouse.y(), 50);
  mouse.move(1000, 1000);
  EXPECT_EQ(mouse.x(), 400);
  EXPECT_EQ(mouse.y(), 60);
}

// Whatever a front passes (a window's pointer far outside, a script's
// numbers), the model neither overflows (UndefinedBehaviorSanitizer would
// say) nor leaves its limits; the counters stop at the ends of their range.
TEST(MouseDriver, ExtremeMotionNeitherOverflowsNorLeavesTheLimits) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    const char* what;
    void (*drive)(pc::MouseDriver&);
    int x, y;
    std::int16_t dx, dy;
  };
  const Case cases[] = {
      {"move by the largest ints, twice",
       [](pc::MouseDriver& m) { m.move(kMax, kMin), m.move(kMax, kMin); }, 639, 0, 32767, -32768},
      {"move by the smallest ints, then back a little",
       [](pc::MouseDriver& m) { m.move(kMin, kMax), m.move(-8, 16); }, 0, 199, -32768, 32767},
      {"move_to the far top right", [](pc::MouseDriver& m) { m.move_to(kMax, kMin); }, 639, 0,
       32767, -32768},
      {"move_to the far bottom left", [](pc::MouseDriver& m) { m.move_to(kMin, kMax); }, 0, 199,
       -32768, 32767},
  };
  for (const Case& c : cases) {
    pc::MouseDriver mouse;
    mouse.power_on(true);
    c.drive(mouse);
    EXPECT_EQ(mouse.x(), c.x) << c.what;
    EXPECT_EQ(mouse.y(), c.y) << c.what;
    const auto motion = mouse.read_motion();
    EXPECT_EQ(motion.dx, c.dx) << c.what;
    EXPECT_EQ(motion.dy, c.dy) << c.what;
  }
}

TEST(MouseDriver, Int33DispatchesTheDriverFunctions) {
  zb_test::power_on_pc();
  auto call = [](std::uint16_t ax, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    pc::MouseRegisters r;
    r.ax = ax;
    r.cx = cx;
    r.dx = dx;
    return pc::int33(r);
  };
  auto reset = call(0x00);
  EXPECT_EQ(reset.ax, 0xFFFF);
  EXPECT_EQ(reset.bx, 3);
  call(0x04, 639, 150);
  pc::machine().mouse.set_buttons(3, 0);
  auto status = call(0x03);
  EXPECT_EQ(status.bx, 3);
  EXPECT_EQ(status.cx, 639);
  EXPECT_EQ(status.dx, 150);
  EXPECT_EQ(call(0x1F).ax, 0x1F);
  pc::machine().mouse.move(10, 0);  // a disabled driver ignores the mouse
  EXPECT_EQ(call(0x0B).cx, 0);
}

// Every state of the buttons lasts until the program has read it and 1 ms
// after that: a click shorter than the polling is seen, in order, even by a
// program that reads the position (the same call) just before the buttons.
// Changes at one moment are one, unless a button goes back within them; a
// state waits for a reading only as long as the program's readings come.
TEST(MouseDriver, ButtonStatesAreSeenOnceEachInTheirOrder) {
  struct Step {
    int at_us;
    int set;  // a button mask set then, or -1 for a status read
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<int> read;  // what the reads saw
  } cases[] = {
      {"a tap before any read", {{0, 1}, {0, 0}, {10, -1}, {20, -1}, {1009, -1}, {1010, -1}},
       {1, 1, 1, 0}},
      {"two taps",
       {{0, 1}, {0, 0}, {0, 1}, {0, 0}, {10, -1}, {1010, -1}, {1500, -1}, {2010, -1}, {3010, -1},
        {4010, -1}},
       {1, 0, 0, 1, 0, 0}},
      {"a press read long ago stays for the reads just after the next",
       {{0, 1}, {0, 0}, {50000, -1}, {50010, -1}, {51010, -1}}, {1, 1, 0}},
      {"a press read and held is let go at once", {{0, 1}, {10, -1}, {1010, 0}, {1020, -1}}, {1, 0}},
      {"a second button soon after waits its turn",
       {{0, 1}, {100, 3}, {200, -1}, {1000, -1}, {1200, -1}}, {1, 1, 3}},
      {"two buttons at one moment are pressed together",
       {{0, 1}, {0, 3}, {10, -1}, {1010, -1}, {2000, 1}, {2000, 0}, {2010, -1}}, {3, 3, 0}},
      {"a release and a press at one moment are both seen",
       {{0, 1}, {10, -1}, {2000, 0}, {2000, 1}, {2010, -1}, {3010, -1}, {4010, -1}}, {1, 0, 1, 1}},
      {"a click while a program that reads often reads nothing is passed over",
       {{0, -1}, {10, -1}, {20, -1}, {30, -1}, {40, -1}, {100000, 2}, {200000, 0}, {300000, -1}},
       {0, 0, 0, 0, 0, 0}},
      {"a tap between two readings of a slow program is seen",
       {{0, -1}, {50000, -1}, {100000, -1}, {150000, -1}, {200000, -1}, {200100, 1}, {200100, 0},
        {250000, -1}, {250010, -1}, {251010, -1}},
       {0, 0, 0, 0, 0, 1, 1, 0}},
      {"a tap long before the next reading of a slow program is not",
       {{0, -1}, {50000, -1}, {100000, -1}, {150000, -1}, {200000, -1}, {200100, 1}, {200100, 0},
        {400000, -1}},
       {0, 0, 0, 0, 0, 0}},
      {"a click waiting behind another still has its turn",
       {{0, -1}, {10, -1}, {20, -1}, {30, -1}, {40, -1}, {50, 1}, {50, 0}, {50, 1}, {50, 0},
        {60, -1}, {1060, -1}, {1560, -1}, {2060, -1}, {3060, -1}},
       {0, 0, 0, 0, 0, 1, 0, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    pc::MouseDriver mouse;
    mouse.power_on(true);
    std::vector<int> read;
    for (const Step& step : c.steps) {
      std::uint64_t now = std::uint64_t(step.at_us) * 1000;
      if (step.set < 0) read.push_back(mouse.status(now).buttons);
      else mouse.set_buttons(std::uint16_t(step.set), now);
    }
    EXPECT_EQ(read, c.read) << c.what;
  }
}

TEST(MouseDriver, ManyUnreadClicksKeepTheLastState) {
  pc::MouseDriver mouse;
  mouse.power_on(true);
  for (int i = 0; i < 100; ++i) mouse.set_buttons(i % 2 ? 0 : 2, 0);
  mouse.set_buttons(1, 0);
  EXPECT_EQ(mouse.buttons(), 1);  // the mouse's own state, whatever was read
  int last = -1;
  for (int i = 0; i < 40; ++i) last = mouse.status(std::uint64_t(i) * 1'000'000).buttons;
  EXPECT_EQ(last, 1);
  // A reset keeps what the mouse holds and forgets what waited.
  mouse.set_buttons(0, 40'000'000);
  mouse.set_buttons(2, 40'000'000);
  mouse.reset();
  EXPECT_EQ(mouse.status(40'000'000).buttons, 2);
}

TEST(MouseDriver, WithoutAMouseEverythingReadsZero) {
  pc::MouseDriver mouse;
  mouse.power_on(false);
  EXPECT_EQ(mouse.reset(), 0);
  mouse.move(10, 10);
  mouse.set_buttons(1, 0);
  EXPECT_EQ(mouse.status(0).buttons, 0);
  EXPECT_EQ(mouse.read_motion().dx, 0);
  mouse.show();
  EXPECT_FALSE(mouse.cursor_visible());
}

}  // namespace
