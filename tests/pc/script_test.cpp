/*
 * Checks the script parser on literal text, with no machine powered on. A key name becomes a scan
 * code, a BIOS key word and the modifiers to hold, or nothing when it is refused. A whole script
 * comes back as a variant: either steps, each carrying the wait that precedes it, or an error with
 * its line number.
 */
#include <gtest/gtest.h>

#include "pc/scancodes.hpp"
#include "pc/script.hpp"

namespace {

TEST(Script, KeyNamesGiveTheBiosWords) {
  struct Case {
    const char* name;
    std::uint8_t scan;
    // Mostly the scan code in the high byte and the ASCII code in the low one; F12 (0x8600) and
    // Shift+F1 (0x5400) have words of their own.
    std::uint16_t word;
    // A character that needs Shift counts it, so X gives 1; the capital in Alt+P adds none.
    std::size_t modifiers;
  };
  for (Case c : {Case{"a", 0x1E, 0x1E61, 0}, Case{"X", 0x2D, 0x2D58, 1}, Case{"5", 0x06, 0x0635, 0},
                 Case{"?", 0x35, 0x353F, 1}, Case{"Enter", 0x1C, 0x1C0D, 0},
                 Case{"Esc", 0x01, 0x011B, 0}, Case{"Space", 0x39, 0x3920, 0},
                 Case{"Backspace", 0x0E, 0x0E08, 0}, Case{"Tab", 0x0F, 0x0F09, 0},
                 Case{"Up", 0x48, 0x4800, 0}, Case{"PgDn", 0x51, 0x5100, 0},
                 Case{"Del", 0x53, 0x5300, 0}, Case{"F1", 0x3B, 0x3B00, 0},
                 Case{"F12", 0x58, 0x8600, 0}, Case{"Alt+P", 0x19, 0x1900, 1},
                 Case{"Alt+p", 0x19, 0x1900, 1}, Case{"Ctrl+c", 0x2E, 0x2E03, 1},
                 Case{"Shift+a", 0x1E, 0x1E41, 1}, Case{"Shift+F1", 0x3B, 0x5400, 1}}) {
    auto key = pc::parse_key_name(c.name);
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(key->scan_code, c.scan) << c.name;
    EXPECT_EQ(key->word, c.word) << c.name;
    EXPECT_EQ(key->modifiers.size(), c.modifiers) << c.name;
  }
  EXPECT_FALSE(pc::parse_key_name("Hyper").has_value());
  EXPECT_FALSE(pc::parse_key_name("Ctrl+1").has_value());
}

TEST(Script, WaitsAddUpBeforeTheNextStep) {
  auto parsed = pc::parse_script(
      "# a comment\n"
      "wait 500ms\nwait 2s\nkey Enter   # trailing comment\n"
      "wait 3ticks\ntype ab #c\nmouse move -3 4\nmouse at 10 20\n"
      "mouse down left\nmouse up middle\nsnap shot\nwait 1s\n");
  auto* script = std::get_if<pc::Script>(&parsed);
  ASSERT_NE(script, nullptr);
  ASSERT_EQ(script->steps.size(), 11u);  // Enter, a b space # c, move, at, down, up, snap
  EXPECT_EQ(script->steps[0].wait_ns, 2'500'000'000u);
  // Three ticks of 65536 input clocks at 1193180 Hz, about 164.8 ms.
  EXPECT_EQ(script->steps[1].wait_ns, 3ull * 65536 * 1'000'000'000 / 1193180);
  // In typed text # is a character even after a space, though it opened a comment after key Enter.
  EXPECT_EQ(std::get<pc::step::Key>(script->steps[4].action).key.word, 0x0423);  // '#'
  // No step follows to carry this wait, so it is kept apart.
  EXPECT_EQ(script->trailing_wait_ns, 1'000'000'000u);
  auto move = std::get<pc::step::MouseMove>(script->steps[6].action);
  EXPECT_EQ(move.dx, -3);
  EXPECT_EQ(move.dy, 4);
  EXPECT_EQ(std::get<pc::step::MouseButton>(script->steps[9].action).mask, 4);
  EXPECT_EQ(std::get<pc::step::Snap>(script->steps[10].action).name, "shot");
}

TEST(Script, BadLinesAreNamed) {
  for (const char* text : {"wait soon\n", "key Nope\n", "mouse fly\n", "dance\n",
                           "\n\nmouse down thumb\n", "snap\n"}) {
    auto parsed = pc::parse_script(text);
    auto* error = std::get_if<pc::ScriptError>(&parsed);
    ASSERT_NE(error, nullptr) << text;
    EXPECT_FALSE(error->message.empty());
  }
  auto parsed = pc::parse_script("\n\nmouse down thumb\n");
  // Lines count from 1, blank ones included.
  EXPECT_EQ(std::get<pc::ScriptError>(parsed).line, 3);
}

}  // namespace
