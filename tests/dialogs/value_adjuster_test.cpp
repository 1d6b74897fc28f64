// The value adjuster: layout, stepping and wrapping by keys and by mouse
// motion, accepting and cancelling, and the restored screen.
#include "dialogs/value_adjuster.hpp"

#include "dialog_test_support.hpp"
#include "pc/dos.hpp"

namespace zb_test {
namespace {

// Returns what the adjuster leaves in the variable, so a cancelled or failed call shows up as the
// starting value. The default font is the one for which the layout coordinates below are worked
// out.
int16_t adjust(int16_t value, int16_t min = 0, int16_t max = 10, int font_w = 10, int font_h = 12) {
  use_test_font(font_w, font_h);
  zelbrock::adjust_value("Starting Level:", &value, min, max);
  return value;
}

// The title is 15 * 10 = 150 wide and starts at 160 - 75 = 85. The box reaches half a character
// further on each side, to 80 and 240, and is three characters high, 74 + 36 = 110.
TEST(ValueAdjusterTest, StartingLevelLayoutWithATenByTwelveFont) {
  start_pc("snap box\nkey Enter");
  const Screen before = draw_pattern();
  EXPECT_EQ(adjust(7), 7);
  const Screen s = snapshot("box");

  // The box (80, 74)-(240, 110), raised.
  EXPECT_TRUE(filled(s, 80, 74, 239, 74, 22));
  EXPECT_TRUE(filled(s, 80, 74, 80, 109, 22));
  EXPECT_TRUE(filled(s, 81, 110, 240, 110, 18));
  EXPECT_TRUE(filled(s, 240, 75, 240, 110, 18));
  EXPECT_TRUE(filled(s, 81, 75, 239, 75, 20));
  EXPECT_EQ(read_text(s, 85, 76, 15, 15), "Starting Level:");
  // The sunken field (127, 89)-(193, 107): dark top and left, light bottom
  // and right, black inside, the number at (130, 92).
  EXPECT_TRUE(filled(s, 127, 89, 192, 89, 18));
  EXPECT_TRUE(filled(s, 127, 89, 127, 106, 18));
  EXPECT_TRUE(filled(s, 128, 107, 193, 107, 22));
  EXPECT_TRUE(filled(s, 193, 90, 193, 107, 22));
  EXPECT_TRUE(filled(s, 128, 90, 192, 91, 0));
  // Starts at 140, right of the single digit's cell, so the unused cells must be black.
  EXPECT_TRUE(filled(s, 140, 92, 192, 106, 0));
  EXPECT_EQ(read_text(s, 130, 92, 1, 15), "7");

  EXPECT_TRUE(same_screen(screen_now(), before));
}

TEST(ValueAdjusterTest, KeysStepAndWrapWithinTheLimits) {
  const struct {
    const char* script;
    int16_t value, min, max, result;
  } cases[] = {
      {"key Up\nkey Enter", 5, 0, 10, 6},
      {"key Right\nkey Right\nkey Space", 5, 0, 10, 7},
      {"key Down\nkey Left\nkey Enter", 5, 0, 10, 3},
      {"key Up\nkey Enter", 10, 0, 10, 0},
      {"key Down\nkey Enter", 0, 0, 10, 10},
      {"key Up\nkey Enter", 10, 10, 0, 0},  // limits exchanged
      {"key Down\nkey Enter", 0, 10, 0, 10},
      {"key Up\nkey Up\nkey Esc", 3, 0, 10, 3},
      {"key a\nkey F1\nkey Home\nkey Enter", 3, 0, 10, 3},
      {"key Down\nkey Enter", 15, 0, 10, 14},  // outside the limits on entry
      {"key Up\nkey Enter", 15, 0, 10, 0},
      {"key Up\nkey Enter", -3, 0, 10, -2},
      {"key Down\nkey Enter", -3, 0, 10, 10},
      {"key Up\nkey Enter", -32768, -32768, 32767, -32767},
  };
  // A step is checked only against the limit it moves towards. From 15 with limits 0..10, Down
  // gives 14, still outside, while Up passes 10 and wraps to 0. Space accepts like Enter, and Esc
  // brings back the value on entry.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    start_pc(c.script);
    EXPECT_EQ(adjust(c.value, c.min, c.max), c.result);
  }
}

TEST(ValueAdjusterTest, TheShownNumberFollowsTheSteps) {
  // Down from 0 wraps to 10 and then goes to 9, so a two-digit number is replaced by a shorter
  // one.
  start_pc("key Down\nkey Down\nwait 5ms\nsnap down\nkey Esc");
  adjust(0, 0, 10);
  const Screen s = snapshot("down");
  EXPECT_EQ(read_text(s, 130, 92, 1, 15), "9");
  // The second digit of 10 stood in the cell from x = 140, which drawing the 9 alone would not
  // cover.
  EXPECT_TRUE(filled(s, 140, 92, 192, 106, 0)) << "the old 10 is gone";
}

// Small motions add up until they pass 10: 3 + 3 + 3 + 2 = 11 makes one step. A step uses up
// everything collected, so a single motion of 50 also counts once. Right and up raise the value,
// left and down lower it.
TEST(ValueAdjusterTest, MouseMotionStepsOncePerThreshold) {
  const struct {
    const char* script;
    int16_t result;
  } cases[] = {
      {"mouse move 3 0\nwait 2ms\nmouse move 3 0\nwait 2ms\nmouse move 3 0\nwait 2ms\nmouse move 2 "
       "0",
       6},
      {"mouse move 10 0", 5},  // not beyond the threshold
      {"mouse move 50 0", 6},  // one step, the rest dropped
      {"mouse move 0 -11", 6},
      {"mouse move -11 0", 4},
      {"mouse move 0 11", 4},
      {"mouse move 11 11", 6},  // right and down: up wins
      {"mouse move 50 0\nwait 2ms\nmouse move 50 0", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // The wait lets the box handle the motion before Enter accepts the value.
    start_pc(std::string(c.script) + "\nwait 5ms\nkey Enter");
    EXPECT_EQ(adjust(5), c.result);
  }
}

TEST(ValueAdjusterTest, AClickAcceptsAndStepsWhileHeldAreStored) {
  const struct {
    const char* script;
    int16_t result;
  } cases[] = {
      {"key Up\nwait 5ms\nmouse down left\nwait 5ms\nmouse up left", 6},
      {"mouse down right\nwait 5ms\nmouse move 20 0\nwait 5ms\nmouse move 20 0\nwait 5ms\nmouse up "
       "right",
       7},
  };
  // In the second case each motion of 20 is a step made while the button is down, so the release
  // accepts 7 and not the 5 shown at the press.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    start_pc(c.script);
    EXPECT_EQ(adjust(5), c.result);
  }
}

TEST(ValueAdjusterTest, AButtonHeldAsTheBoxOpensIsWaitedOut) {
  // Had this release accepted the value, the result would be 5. The 6 shows that the box was still
  // open for the Up that follows.
  start_pc_with_waiting_input(
      "mouse down left\nwait 30ms\nmouse up left\nwait 5ms\nkey Up\nkey Enter");
  EXPECT_EQ(adjust(5), 6);
}

// With a font under 9 pixels high the field's bottom edge lies below the
// box and stays on the screen; everything else is put back.
TEST(ValueAdjusterTest, OnlyTheFieldEdgeOutsideTheBoxStays) {
  start_pc("key Enter");
  const Screen before = draw_pattern();
  // The field's bottom edge lies 2 * h + 9 rows below the box's top and the box's own bottom 3 * h
  // rows below it. For h = 6 that is 86 + 21 = 107 against 104, so rows 105..107 stick out.
  adjust(3, 0, 10, 6, 6);
  // Box (112, 86)-(208, 104); field edges (139, 95)-(181, 107).
  for (auto [x, y] : differences(before, screen_now())) {
    EXPECT_GT(y, 104) << x;
    EXPECT_LE(y, 107) << x;
    EXPECT_TRUE(x >= 139 && x <= 181) << x;
  }
  // The loop above would also pass with no differences at all, so these two pixels prove that the
  // light edge and the black inside really stay.
  EXPECT_EQ(at(screen_now(), 181, 107), 22);
  EXPECT_EQ(at(screen_now(), 160, 105), 0);
}

TEST(ValueAdjusterTest, OutOfMemoryShowsNothingAndKeepsTheValue) {
  start_pc("key Up\nkey Enter");
  const Screen before = draw_pattern();
  // 0 makes the very first allocation fail.
  pc::fail_allocation_after(0);
  // The script's Up and Enter would have given 6 if the box had opened.
  EXPECT_EQ(adjust(5), 5);
  // Turns the failure off again, so that later allocations succeed.
  pc::fail_allocation_after(-1);
  EXPECT_TRUE(same_screen(screen_now(), before));
}

}  // namespace
}  // namespace zb_test
