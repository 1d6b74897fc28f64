/*
 * Runs the program's mouse, timer, video and keyboard calls against an emulated PC. The fixture
 * powers the machine on before each test. A case then either changes a device directly and reads
 * it back through the service, or calls the service and inspects the device, so both directions of
 * the translation are covered.
 */
#include <gtest/gtest.h>

#include "machine/runtime.hpp"
#include "machine/services.hpp"
#include "pc/machine.hpp"
#include "support/test_pc.hpp"

namespace zelbrock {
namespace {

class Services : public ::testing::Test {
 protected:
  void SetUp() override { zb_test::power_on_pc(); }
  pc::MouseDriver& mouse() { return pc::machine().mouse; }
};

TEST_F(Services, ReadMouseDiffFillsMousediffAndReportsMotionOnce) {
  mouse().move(25, -3);
  readmousediff();
  EXPECT_EQ(mousediff.x1, 0);
  EXPECT_EQ(mousediff.y1, 0);
  EXPECT_EQ(mousediff.x2, 25);
  EXPECT_EQ(mousediff.deltax, 25);
  EXPECT_EQ(mousediff.y2, -3);
  EXPECT_EQ(mousediff.deltay, -3);
  // Reading uses up the motion, so a second call without a move gives an extent of zero.
  readmousediff();
  EXPECT_EQ(mousediff.deltax, 0);
  EXPECT_EQ(mousediff.deltay, 0);
}

TEST_F(Services, PointerIsInPixelsOfHalfTheDriversX) {
  // The driver's x is halved with the remainder dropped, 639 / 2 = 319; setting doubles it, 160 to
  // 320. The y value passes unchanged.
  mouse().set_position(639, 150);
  EXPECT_EQ(mousex(), 319);
  EXPECT_EQ(mousey(), 150);
  setmousepos(160, 100);
  EXPECT_EQ(mouse().x(), 320);
  EXPECT_EQ(mouse().y(), 100);
  // The limits are left, top, right, bottom in pixels, so position (0, 0) is held at driver x 20,
  // which is pixel 10.
  setmouselimits(10, 20, 100, 50);
  setmousepos(0, 0);
  EXPECT_EQ(mouse().x(), 20);
  EXPECT_EQ(mouse().y(), 20);
  setmousepos(300, 199);
  EXPECT_EQ(mousex(), 100);
  EXPECT_EQ(mousey(), 50);
}

TEST_F(Services, ButtonsAreTheDriversByte) {
  pc::Clock& clock = pc::machine().clock;
  mouse().set_buttons(3, clock.now_ns());
  EXPECT_EQ(buttonpressed(), 3);
  clock.jump_to(clock.now_ns() + pc::MouseDriver::kShortestStateNs);  // a state the program has seen
  mouse().set_buttons(4, clock.now_ns());
  EXPECT_EQ(buttonpressed(), 4);
}

TEST_F(Services, ShowmouseTakesAnyNonZeroAsShow) {
  showmouse(5);
  EXPECT_TRUE(mouse().cursor_visible());
  showmouse(0);
  EXPECT_FALSE(mouse().cursor_visible());
}

TEST_F(Services, InitAndTurnOffMouse) {
  // Showing the cursor first is what lets the next check prove that the reset hides it.
  showmouse(1);
  initmouse();
  EXPECT_FALSE(mouse().cursor_visible());  // a reset hides the cursor
  EXPECT_EQ(turnoffmouse(), 0x1F);
}

TEST_F(Services, CounterIsTheLowWordOfTheTickAndAWaitSurvivesTheWrap) {
  // Put the tick count just below a multiple of 65536.
  auto& m = pc::machine();
  m.timer.reset(m.clock.now_ns(), 0x2FFFE);
  EXPECT_EQ(counter(), 0xFFFE);
  uint16_t start = counter();
  while (counter() == start) {
  }
  EXPECT_EQ(counter(), 0xFFFF);
  start = counter();
  // The wait tests for a change, not for a larger value, so the step from 0xFFFF to 0 ends it too.
  while (counter() == start) {
  }
  EXPECT_EQ(counter(), 0);
}

TEST_F(Services, SetCountRateReprogramsTheTick) {
  set_count_rate(100);
  // 1193180 / 100 is cut to 11931. At 19 the divisor is 62798; a rate of 18 would need 66287, more
  // than 16 bits hold.
  EXPECT_EQ(pc::machine().timer.divisor(), 11931u);
  set_count_rate(5);  // raised to 19
  EXPECT_EQ(pc::machine().timer.divisor(), 1193180u / 19);
}

TEST_F(Services, VideoModeIsSetAndRead) {
  EXPECT_EQ(csmode(), 3);
  initscrn(19);
  EXPECT_EQ(csmode(), 19);
  // A marked byte, so that reading 0 after the next mode change shows the memory was cleared.
  frame_buffer()[5] = 9;
  initscrn(3);
  EXPECT_EQ(csmode(), 3);
  EXPECT_EQ(frame_buffer()[5], 0);
}

TEST_F(Services, PeekReadsWordsAndAbs) {
  EXPECT_EQ(peek(0x40, 0x49), 3 | (80 << 8));  // the mode, then the text columns
  EXPECT_EQ(abs(-5), 5);
  EXPECT_EQ(abs(int16_t(7)), 7);
}

TEST_F(Services, KeyboardLibraryServices) {
  set_keyboard_rate(33, 5);  // reduced to rate 1, delay 1
  EXPECT_EQ(pc::machine().keyboard.typematic_delay_ns(), 500'000'000u);
  pc::machine().keyboard.press(0x2A, std::nullopt, 0);  // left Shift
  EXPECT_EQ(blackcharstatus(), 0x02);
  EXPECT_EQ(static_cast<unsigned char>(kbscan()), 0x2A);
  // The key word has the scan code in its high byte and the character in its low byte, 0x41 or
  // 'A'.
  pc::machine().keyboard.press(0x1E, 0x1E41, 0);
  EXPECT_EQ(readkbd(), 'A');
  // No key waits: the handler takes up the latched 'a' again.
  EXPECT_EQ(readkbd(), 'A');
  pc::machine().keyboard.release(0x1E);
  EXPECT_EQ(readkbd(), 0);
}

TEST_F(Services, LocateMovesTheTextCursor) {
  locate(10, 5);
  EXPECT_EQ(pc::machine().vga.cursor_column(), 10);
  EXPECT_EQ(pc::machine().vga.cursor_row(), 5);
}

TEST_F(Services, RandomizeSeedsFromTheTime) {
  randomize();
  int first = rand();
  // The same seed gives the same first number, provided both time readings agree in their low 16
  // bits.
  srand(unsigned(time(nullptr) & 0xFFFF));
  EXPECT_EQ(rand(), first);
}

}  // namespace
}  // namespace zelbrock
