// The button box: the settings call's layout, hot keys, mouse presses,
// the restored screen and running out of memory.
#include "dialogs/button_box.hpp"

#include <cstring>

#include "dialog_test_support.hpp"
#include "pc/dos.hpp"
#include "pc/machine.hpp"

namespace zb_test {
namespace {

// Opens the same box as the settings screen, in a font whose glyphs read_text can decode, and
// returns the index of the chosen button.
unsigned char style_box() {
  use_test_font(6, 6);
  return zelbrock::choose(reinterpret_cast<const unsigned char*>("Please select a playing mode:"),
                          3, "Normal", 'n', "Accelerating", 'a', "Odd Piece", 'o');
}

TEST(ButtonBoxTest, SettingsCallLayoutWithASixBySixFont) {
  // The snapshot is taken while the box is still open; the n after it closes the box, so that
  // style_box returns.
  start_pc("snap box\nkey n");
  // The pattern uses colours 32 to 231, so no pixel of it can pass for the box's 15, 18, 20 or 22.
  const Screen before = draw_pattern();
  EXPECT_EQ(style_box(), 0);
  const Screen s = snapshot("box");

  // The box (67, 88)-(252, 111): light edge top and left, dark bottom and
  // right, the corners top-right and bottom-left untouched.
  EXPECT_TRUE(filled(s, 67, 88, 251, 88, 22));
  EXPECT_TRUE(filled(s, 67, 88, 67, 110, 22));
  EXPECT_TRUE(filled(s, 68, 111, 252, 111, 18));
  EXPECT_TRUE(filled(s, 252, 89, 252, 111, 18));
  EXPECT_EQ(at(s, 252, 88), at(before, 252, 88));
  EXPECT_EQ(at(s, 67, 111), at(before, 67, 111));
  EXPECT_TRUE(filled(s, 68, 89, 251, 90, 20));
  EXPECT_EQ(read_text(s, 73, 91, 29, 15), "Please select a playing mode:");

  // Each button is its label's width plus 4: Normal is 6 x 6 = 36 pixels, so it runs from 71 to
  // 111. The next one starts 2 further on, at 113, and the text 2 inside the left edge.
  const struct {
    const char* label;
    int x1, x2, tx;
  } buttons[] = {
      {"Normal", 71, 111, 73}, {"Accelerating", 113, 189, 115}, {"Odd Piece", 191, 249, 193}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.label);
    EXPECT_TRUE(filled(s, b.x1, 101, b.x2 - 1, 101, 22));
    EXPECT_TRUE(filled(s, b.x1, 101, b.x1, 108, 22));
    EXPECT_TRUE(filled(s, b.x1 + 1, 109, b.x2, 109, 18));
    EXPECT_TRUE(filled(s, b.x2, 102, b.x2, 109, 18));
    EXPECT_EQ(at(s, b.x1 + 1, 102), 20);
    EXPECT_EQ(read_text(s, b.tx, 102, int(std::strlen(b.label)), 15), b.label);
  }
  // The box is closed by now, so the pattern under it has to be back pixel for pixel.
  EXPECT_TRUE(same_screen(screen_now(), before));
}

// Every script ends with a real hot key, since the others leave the box open: N and A are passed
// over and the o after them gives 2.
TEST(ButtonBoxTest, HotKeysAreExactAndOtherKeysDoNothing) {
  const struct {
    const char* script;
    unsigned char chosen;
  } cases[] = {
      {"key n", 0},
      {"key a", 1},
      {"key o", 2},
      {"key N\nkey A\nkey o", 2},
      {"key Up\nkey Right\nkey F1\nkey Enter\nkey Esc\nkey Space\nkey a", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    start_pc(c.script);
    EXPECT_EQ(style_box(), c.chosen);
  }
}

TEST(ButtonBoxTest, AKeyTypedBeforeTheBoxChoosesAtOnce) {
  // With no leading wait the o is already buffered when the box opens, so the box must not flush
  // the keyboard first.
  start_pc_with_waiting_input("key o");
  EXPECT_EQ(style_box(), 2);
}

TEST(ButtonBoxTest, APressOverAButtonChoosesWithoutWaitingForTheRelease) {
  // The first three scripts hold no release, so the press alone has to choose. The last two miss:
  // x 112 lies between the edges 111 and 113, and y 95 is above the buttons' top row 101. There a
  // hot key ends the box.
  const struct {
    const char* script;
    unsigned char chosen;
  } cases[] = {
      {"mouse at 150 105\nmouse down left", 1},
      {"mouse at 71 101\nmouse down right", 0},    // the corner of the first button
      {"mouse at 249 109\nmouse down middle", 2},  // the corner of the last
      {"mouse at 112 105\nmouse down left\nwait 5ms\nmouse up left\nkey o", 2},  // between two
      {"mouse at 150 95\nmouse down left\nwait 5ms\nmouse up left\nkey n", 0},   // on the box
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    start_pc(c.script);
    EXPECT_EQ(style_box(), c.chosen);
    EXPECT_FALSE(pc::machine().mouse.cursor_visible()) << "the cursor is as it was on entry";
  }
}

TEST(ButtonBoxTest, AClickBeatsAKeyInTheSamePass) {
  // Both inputs wait when the box first looks: the key alone would give 0, while x 220 falls in
  // the third button (191 to 249) and gives 2.
  start_pc_with_waiting_input("key n\nmouse at 220 105\nmouse down left");
  EXPECT_EQ(style_box(), 2);
}

TEST(ButtonBoxTest, TheLeftmostOfTwoEqualHotKeysWins) {
  start_pc("key x");
  use_test_font(6, 6);
  EXPECT_EQ(zelbrock::choose(reinterpret_cast<const unsigned char*>("Twice"), 3, "One", 'y', "Two",
                             'x', "Three", 'x'),
            1);
}

TEST(ButtonBoxTest, TheDriversCursorIsLeftAsTheCallerShowedIt) {
  start_pc("wait 5ms\nkey a");
  pc::machine().mouse.show();
  EXPECT_EQ(style_box(), 1);
  EXPECT_TRUE(pc::machine().mouse.cursor_visible());
}

// Each allocation in turn fails: the table, each label copy, the save area.
TEST(ButtonBoxTest, OutOfMemoryShowsNothingAndChoosesNoButton) {
  // One table, three labels and one save area make five allocations, so 0 to 4 covers each of
  // them.
  for (int failing = 0; failing < 5; ++failing) {
    SCOPED_TRACE(failing);
    // The o already waits, so a box that got as far as reading input would return 2 and empty the
    // buffer.
    start_pc_with_waiting_input("key o");
    const Screen before = draw_pattern();
    pc::fail_allocation_after(failing);
    EXPECT_EQ(style_box(), zelbrock::kNoButton);
    pc::fail_allocation_after(-1);
    EXPECT_TRUE(same_screen(screen_now(), before));
    EXPECT_EQ(pc::machine().keyboard.buffered(), 1) << "no key was read";
  }
}

}  // namespace
}  // namespace zb_test
