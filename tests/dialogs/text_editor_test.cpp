// The text editor box: layout, editing in insert and overwrite mode, the
// 1023-character limit, scrolling, the ways to end it, and running out of
// memory.
#include "dialogs/text_editor.hpp"

#include "dialog_test_support.hpp"
#include "pc/dos.hpp"
#include "pc/machine.hpp"

namespace zb_test {
namespace {

const unsigned char* title(const char* text) {
  return reinterpret_cast<const unsigned char*>(text);
}

struct Edited {
  std::string text;
  int button;
};

// "Edit this!" with the buttons "OK" (hot key Tab) and "Cancel" (hot key
// `cancel_key`), or with no buttons.
Edited edit(int cancel_key = 'z') {
  use_test_font(8, 8);
  char used = 99;
  const unsigned char* text =
      zelbrock::taketext(title("Edit this!"), &used, 2, "OK", '\t', "Cancel", cancel_key);
  return {reinterpret_cast<const char*>(text), used};
}
Edited edit_without_buttons() {
  use_test_font(8, 8);
  char used = 99;
  const unsigned char* text = zelbrock::taketext(title("Edit this!"), &used, 0);
  return {reinterpret_cast<const char*>(text), used};
}

// The field of the box with buttons: nine cells from (124, 98).
constexpr int kFieldX = 124, kFieldY = 98;

TEST(TextEditorTest, LayoutWithAnEightByEightFont) {
  start_pc("snap box\nkey Enter");
  const Screen before = draw_pattern();
  const Edited result = edit();
  EXPECT_EQ(result.text, "");
  EXPECT_EQ(result.button, 0);
  const Screen s = snapshot("box");

  // The box (112, 76)-(207, 123), raised, and its title at (120, 80).
  EXPECT_TRUE(filled(s, 112, 76, 206, 76, 22));
  EXPECT_TRUE(filled(s, 112, 76, 112, 122, 22));
  EXPECT_TRUE(filled(s, 113, 123, 207, 123, 18));
  EXPECT_TRUE(filled(s, 207, 77, 207, 123, 18));
  EXPECT_EQ(read_text(s, 120, 80, 10, 15), "Edit this!");
  // The buttons (122, 110)-(142, 120) and (146, 110)-(198, 120).
  const struct {
    const char* label;
    int x1, x2;
  } buttons[] = {{"OK", 122, 142}, {"Cancel", 146, 198}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.label);
    EXPECT_TRUE(filled(s, b.x1, 110, b.x2 - 1, 110, 22));
    EXPECT_TRUE(filled(s, b.x1 + 1, 120, b.x2, 120, 18));
    EXPECT_TRUE(filled(s, b.x2, 111, b.x2, 120, 18));
    EXPECT_EQ(read_text(s, b.x1 + 2, 111, int(std::string(b.label).size()), 15), b.label);
  }
  // The sunken field (122, 96)-(198, 108), empty: no text and no cursor yet.
  EXPECT_TRUE(filled(s, 122, 96, 197, 96, 18));
  EXPECT_TRUE(filled(s, 122, 96, 122, 107, 18));
  EXPECT_TRUE(filled(s, 123, 108, 198, 108, 22));
  EXPECT_TRUE(filled(s, 198, 97, 198, 108, 22));
  EXPECT_TRUE(filled(s, 123, 97, 197, 107, 0));
  EXPECT_EQ(at(s, 198, 96), 20);
  EXPECT_EQ(at(s, 122, 108), 20);

  EXPECT_TRUE(same_screen(screen_now(), before));
  EXPECT_FALSE(pc::machine().mouse.cursor_visible());
}

TEST(TextEditorTest, EditingKeys) {
  const struct {
    const char* script;
    const char* text;
  } cases[] = {
      {"type abc\nkey Home\ntype x\nkey Enter", "xabc"},
      {"type abc\nkey Home\ntype xy\nkey Enter", "xyabc"},
      {"key Ins\ntype abc\nkey Home\ntype x\nkey Enter", "xbc"},
      {"key Ins\ntype abc\nkey Home\ntype xy\nkey Enter", "xyc"},
      {"type abc\nkey Ins\nkey Home\ntype wxyv\nkey Enter", "wxyv"},
      {"key Ins\nkey Ins\ntype abc\nkey Home\ntype x\nkey Enter", "xabc"},
      {"type ab\nkey Home\nkey Backspace\nkey Enter", "ab"},
      {"type ab\nkey Del\nkey Enter", "ab"},
      {"type abc\nkey Home\nkey Right\nkey Del\ntype x\nkey Enter", "axc"},
      {"type abcd\nkey Home\nkey Right\nkey Del\nkey Del\ntype x\nkey Enter", "axd"},
      {"type abc\nkey Left\nkey Backspace\nkey Enter", "ac"},
      {"type abc\nkey Left\nkey Backspace\ntype x\nkey Enter", "axc"},
      {"type abc\nkey Home\nkey End\ntype d\nkey Enter", "abcd"},
      {"type a\nkey Home\nkey Left\ntype b\nkey Enter", "ba"},
      {"type a\nkey Right\ntype b\nkey Enter", "ab"},
      {"key Esc\nkey F1\nkey Up\nkey PgDn\ntype b\nkey Enter", "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    start_pc(c.script);
    const Edited result = edit();
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(result.button, 0);
  }
}

TEST(TextEditorTest, AFullTextRefusesCharactersButStillEdits) {
  start_pc("type " + std::string(1025, 'a') +
           "\nkey Home\ntype b\nkey Del\ntype c\ntype d\nkey Enter");
  EXPECT_EQ(edit().text, "c" + std::string(1022, 'a'));
}

TEST(TextEditorTest, TheFieldScrollsToKeepTheCursorInView) {
  start_pc(
      "type abcdefghijkl\nwait 5ms\nsnap end\nkey Home\nwait 5ms\nsnap home\n"
      "key Ins\nkey End\nwait 5ms\nsnap over\nkey Enter");
  EXPECT_EQ(edit().text, "abcdefghijkl");

  // Insert mode, at the end: the last nine characters, the cursor column
  // just right of the last cell.
  const Screen end = snapshot("end");
  EXPECT_EQ(read_text(end, kFieldX, kFieldY, 9, 15), "defghijkl");
  EXPECT_TRUE(filled(end, 196, kFieldY, 196, kFieldY + 7, 14));
  // Home shows the beginning, the cursor over the first cell's left column.
  const Screen home = snapshot("home");
  EXPECT_EQ(read_text(home, kFieldX + 8, kFieldY, 8, 15), "bcdefghi");
  EXPECT_TRUE(filled(home, kFieldX, kFieldY, kFieldX, kFieldY + 7, 15 ^ 14));
  // Overwrite mode, at the end: the cursor is a block on the last cell,
  // one column short of its right edge.
  const Screen over = snapshot("over");
  EXPECT_EQ(read_text(over, kFieldX, kFieldY, 8, 15), "efghijkl");
  EXPECT_TRUE(filled(over, 188, kFieldY, 194, kFieldY, 15 ^ 14));
  EXPECT_EQ(at(over, 195, kFieldY), 15);
}

TEST(TextEditorTest, WhatEndsTheBox) {
  const struct {
    const char* script;
    int cancel_key;
    const char* text;
    int button;
  } cases[] = {
      {"type ab\nkey Enter", 'z', "ab", 0},
      {"type ab\nwait 5ms\nmouse at 170 115\nmouse down left", 'z', "ab", 1},
      {"type ab\nwait 5ms\nmouse at 130 115\nmouse down right", 'z', "ab", 0},
      {"mouse at 160 90\nmouse down left\nwait 5ms\nmouse up left\ntype a\nkey Enter", 'z', "a", 0},
      {"type az", 'z', "a", 1},  // a hot key cannot be typed
      {"type ab\nkey Tab", 'z', "ab", 0},
      {"type ab\nkey Esc", 27, "ab", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    start_pc(c.script);
    const Edited result = edit(c.cancel_key);
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(result.button, c.button);
  }
}

TEST(TextEditorTest, WithoutButtonsTheBoxIsLowerAndOnlyEnterEndsIt) {
  start_pc(
      "snap box\nkey Esc\nmouse at 160 100\nmouse down left\nwait 5ms\nmouse up left\ntype a\nkey "
      "Enter");
  const Screen before = draw_pattern();
  const Edited result = edit_without_buttons();
  EXPECT_EQ(result.text, "a");
  EXPECT_EQ(result.button, 0);
  const Screen s = snapshot("box");
  // The box (112, 84)-(207, 115), the field's edges (122, 101)-(198, 113).
  EXPECT_TRUE(filled(s, 112, 84, 206, 84, 22));
  EXPECT_TRUE(filled(s, 113, 115, 207, 115, 18));
  EXPECT_TRUE(filled(s, 122, 101, 197, 101, 18));
  EXPECT_TRUE(filled(s, 123, 113, 198, 113, 22));
  EXPECT_TRUE(same_screen(screen_now(), before));
}

// Allocations: the table, the two label copies, the save area, the line.
// Without the line the box has been shown, but no button ended it: the
// button index is left as the caller had it (99).
TEST(TextEditorTest, OutOfMemoryGivesTheEmptyText) {
  for (int failing = 0; failing < 5; ++failing) {
    SCOPED_TRACE(failing);
    start_pc("type left over\nkey Enter");
    edit();
    start_pc_with_waiting_input("key z");
    const Screen before = draw_pattern();
    pc::fail_allocation_after(failing);
    const Edited result = edit();
    pc::fail_allocation_after(-1);
    EXPECT_EQ(result.text, "");
    EXPECT_EQ(result.button, failing == 4 ? 99 : 0);
    EXPECT_TRUE(same_screen(screen_now(), before));
    EXPECT_EQ(pc::machine().keyboard.buffered(), 1) << "no key was read";
    EXPECT_FALSE(pc::machine().mouse.cursor_visible());
  }
}

}  // namespace
}  // namespace zb_test
