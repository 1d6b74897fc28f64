// The text prompt: layout, the limit of length - 2, Backspace, Escape's
// null result and the keys it ignores.
#include "dialogs/text_prompt.hpp"

#include <optional>

#include "dialog_test_support.hpp"

namespace zb_test {
namespace {

// The prompt's result, or nothing for a null pointer.
std::optional<std::string> ask(const char* quote = "What is Your Name?", int16_t length = 20) {
  use_test_font(6, 6);
  const unsigned char* text = zelbrock::taketext(quote, length);
  if (!text) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(text));
}

TEST(TextPromptTest, NamePromptLayoutWithASixBySixFont) {
  start_pc("type ABCDEFGHIJKLMNOPQR\nkey Enter");
  const Screen before = draw_pattern();
  EXPECT_EQ(ask(), "ABCDEFGHIJKLMNOPQR");
  const Screen s = screen_now();

  // The box (102, 76)-(214, 108), black with a white border, stays.
  EXPECT_TRUE(outlined(s, 102, 76, 214, 108, 15));
  EXPECT_TRUE(filled(s, 103, 77, 213, 79, 0));
  EXPECT_TRUE(filled(s, 103, 97, 213, 107, 0));
  EXPECT_EQ(at(s, 101, 76), at(before, 101, 76));
  EXPECT_EQ(at(s, 215, 108), at(before, 215, 108));
  EXPECT_EQ(read_text(s, 106, 80, 18, 15), "What is Your Name?");
  // Eighteen characters from (106, 91) fill the line to column 213.
  EXPECT_EQ(read_text(s, 106, 91, 18, 15), "ABCDEFGHIJKLMNOPQR");
}

TEST(TextPromptTest, WhatTheKeysGive) {
  const struct {
    const char* script;
    int16_t length;
    std::optional<std::string> result;
  } cases[] = {
      {"key Enter", 20, ""},
      {"type abc\nkey Esc", 20, std::nullopt},
      {"key Esc", 20, std::nullopt},
      {"type abc\nkey Backspace\nkey Enter", 20, "ab"},
      {"key Backspace\ntype a\nkey Enter", 20, "a"},
      {"type abcdefghijklmnopqrs\nkey Enter", 20, "abcdefghijklmnopqr"},
      {"type abcdefghijklmnopqrs\nkey Backspace\ntype X\nkey Enter", 20, "abcdefghijklmnopqX"},
      {"type ab\nkey Enter", 2, ""},
      {"type ab\nkey Enter", 0, ""},
      {"type ab\nkey Enter", -5, ""},
      {"type abc\nkey Enter", 4, "ab"},
      {"key Left\nkey F1\nkey Home\nkey Tab\nkey Del\ntype a~ \nkey Enter", 20, "a~ "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    start_pc(c.script);
    EXPECT_EQ(ask("What is Your Name?", c.length), c.result);
  }
}

TEST(TextPromptTest, NeverMoreThan255Characters) {
  start_pc("type " + std::string(300, 'z') + "\nkey Enter");
  EXPECT_EQ(ask("Q", 1000), std::string(255, 'z'));
}

TEST(TextPromptTest, KeysTypedBeforeThePromptAreDropped) {
  start_pc_with_waiting_input("type xy\nwait 20ms\ntype ab\nkey Enter");
  EXPECT_EQ(ask(), "ab");
}

TEST(TextPromptTest, BackspaceBlanksTheCellOnTheScreen) {
  start_pc("type abc\nkey Backspace\nwait 5ms\nsnap line\nkey Enter");
  ask();
  // Cells at 106, 112, 118: the third shows the blank (space) glyph.
  EXPECT_EQ(read_text(snapshot("line"), 106, 91, 3, 15), "ab ");
}

TEST(TextPromptTest, TypedTextRunsPastTheBoxUnclipped) {
  start_pc("type abcdefgh\nkey Enter");
  ask("Q", 30);
  // "Q": the box is (153, 76)-(163, 108); the eighth character lies at 199.
  EXPECT_EQ(read_text(157, 91, 8, 15), "abcdefgh");
}

}  // namespace
}  // namespace zb_test
