#include <gtest/gtest.h>

#include <limits>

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
  pc::machine().mouse.set_buttons(3);
  auto status = call(0x03);
  EXPECT_EQ(status.bx, 3);
  EXPECT_EQ(status.cx, 639);
  EXPECT_EQ(status.dx, 150);
  EXPECT_EQ(call(0x1F).ax, 0x1F);
  pc::machine().mouse.move(10, 0);  // a disabled driver ignores the mouse
  EXPECT_EQ(call(0x0B).cx, 0);
}

TEST(MouseDriver, WithoutAMouseEverythingReadsZero) {
  pc::MouseDriver mouse;
  mouse.power_on(false);
  EXPECT_EQ(mouse.reset(), 0);
  mouse.move(10, 10);
  mouse.set_buttons(1);
  EXPECT_EQ(mouse.status().buttons, 0);
  EXPECT_EQ(mouse.read_motion().dx, 0);
  mouse.show();
  EXPECT_FALSE(mouse.cursor_visible());
}

}  // namespace
