/*
 * Checks the script language in both directions. Text goes into parse_script, which gives either a
 * Script, with its power-on settings and timed steps, or a ScriptError with a line number and a
 * message. In the other direction, lines made by script_line, wait_lines, jump_lines and
 * power_on_lines are parsed again and must give the same steps. Most tests are tables of accepted
 * or refused lines, often placed right at a limit, so a changed limit or message has to be changed
 * here too. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/scancodes.hpp"
#include "session/script.hpp"

namespace {

TEST(Script, KeyNamesGiveTheBiosWords) {
  struct Case {
    const char* name;
    std::uint8_t scan;
    std::uint16_t word;
    std::size_t modifiers;
  };
  // A word is usually the scan code in the high byte and the character in the low one: "Shift+a"
  // is 0x1E with 'A' (0x41), and "Ctrl+c" is 0x2E with 3. Alt leaves the character zero, and the
  // letter's case does not matter there. F12 and Shift+F1 have words that do not repeat their scan
  // codes. "X" and "?" count one modifier although none is named, as they cannot be typed without
  // Shift.
  for (Case c : {Case{"a", 0x1E, 0x1E61, 0}, Case{"X", 0x2D, 0x2D58, 1}, Case{"5", 0x06, 0x0635, 0},
                 Case{"?", 0x35, 0x353F, 1}, Case{"Enter", 0x1C, 0x1C0D, 0},
                 Case{"Esc", 0x01, 0x011B, 0}, Case{"Space", 0x39, 0x3920, 0},
                 Case{"Backspace", 0x0E, 0x0E08, 0}, Case{"Tab", 0x0F, 0x0F09, 0},
                 Case{"Up", 0x48, 0x4800, 0}, Case{"PgDn", 0x51, 0x5100, 0},
                 Case{"Del", 0x53, 0x5300, 0}, Case{"F1", 0x3B, 0x3B00, 0},
                 Case{"F12", 0x58, 0x8600, 0}, Case{"Alt+P", 0x19, 0x1900, 1},
                 Case{"Alt+p", 0x19, 0x1900, 1}, Case{"Ctrl+c", 0x2E, 0x2E03, 1},
                 Case{"Shift+a", 0x1E, 0x1E41, 1}, Case{"Shift+F1", 0x3B, 0x5400, 1}}) {
    auto key = session::parse_key_name(c.name);
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(key->scan_code, c.scan) << c.name;
    EXPECT_EQ(key->word, c.word) << c.name;
    EXPECT_EQ(key->modifiers.size(), c.modifiers) << c.name;
  }
  EXPECT_FALSE(session::parse_key_name("Hyper").has_value());
  // Both parts are known names, but the BIOS has no word for this combination, so it is refused.
  EXPECT_FALSE(session::parse_key_name("Ctrl+1").has_value());
}

TEST(Script, WaitsAddUpBeforeTheNextStep) {
  auto parsed = session::parse_script(
      "# a comment\n"
      "wait 500ms\nwait 2s\nkey Enter   # trailing comment\n"
      "wait 3ticks\ntype ab #c\nmouse move -3 4\nmouse at 10 20\n"
      "mouse down left\nmouse up middle\nsnap shot\nwait 1s\n");
  auto* script = std::get_if<session::Script>(&parsed);
  ASSERT_NE(script, nullptr);
  // A '#' after "key Enter" starts a comment, but in a type line it is text to be typed, so "ab
  // #c" gives five keys.
  ASSERT_EQ(script->steps.size(), 11u);  // Enter, a b space # c, move, at, down, up, snap
  // The waits before a step are summed: 500 ms + 2 s.
  EXPECT_EQ(script->steps[0].wait_ns, 2'500'000'000u);
  // A tick is 65536 / 1193180 of a second. Multiplying first and dividing last rounds only once: 3
  // ticks are 164776479 ns. The whole wait goes to the first typed key.
  EXPECT_EQ(script->steps[1].wait_ns, 3ull * 65536 * 1'000'000'000 / 1193180);
  EXPECT_EQ(std::get<session::step::Key>(script->steps[4].action).key.word, 0x0423);  // '#'
  // No step follows the last wait, so it is kept apart instead of being lost.
  EXPECT_EQ(script->trailing_wait_ns, 1'000'000'000u);
  auto move = std::get<session::step::MouseMove>(script->steps[6].action);
  EXPECT_EQ(move.dx, -3);
  EXPECT_EQ(move.dy, 4);
  EXPECT_EQ(std::get<session::step::MouseButton>(script->steps[9].action).mask, 4);
  EXPECT_EQ(std::get<session::step::Snap>(script->steps[10].action).name, "shot");
}

TEST(Script, BadLinesAreNamed) {
  for (const char* text : {"wait soon\n", "key Nope\n", "mouse fly\n", "dance\n",
                           "\n\nmouse down thumb\n", "snap\n"}) {
    auto parsed = session::parse_script(text);
    auto* error = std::get_if<session::ScriptError>(&parsed);
    ASSERT_NE(error, nullptr) << text;
    EXPECT_FALSE(error->message.empty());
  }
  auto parsed = session::parse_script("\n\nmouse down thumb\n");
  EXPECT_EQ(std::get<session::ScriptError>(parsed).line, 3);
}

// Reserves the full size first, as one of the cases below builds a text of over 16 million bytes.
std::string repeated(const std::string& part, std::size_t times) {
  std::string out;
  out.reserve(part.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += part;
  return out;
}

// Numbers and names from outside: what does not fit, or would write
// elsewhere, is a bad line that names itself; what fits is taken exactly.
TEST(Script, OutsideInputIsRangeChecked) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    int bad_line;         // 0: the script is good
    const char* message;  // part of the error
  };
  const std::vector<Case> cases = {
      {"wait 18446744074s\n", 1, "longer than a day"},
      {"wait 99999999999999999999999ms\n", 1, "longer than a day"},
      {"wait 1000000000s\n", 1, "longer than a day"},
      {"wait 86401s\n", 1, "longer than a day"},
      {"wait 86400s\nkey a\n", 0, ""},
      {"wait 281475ticks\nkey a\n", 0, ""},
      {"key a\nwait 86400s\nwait 1ms\nkey b\n", 3, "add up to more than a day"},
      {repeated("wait 86400s\nkey a\n", 365) + "wait 1ms\n", 731, "more than a year"},
      {"mouse move 268435456 0\n", 1, "from -32768 to 32767"},
      {"mouse move 9223372036854775807 0\n", 1, "from -32768 to 32767"},
      {"mouse move 0 -32769\n", 1, "from -32768 to 32767"},
      {"mouse move 32767 -32768\n", 0, ""},
      {"mouse at 1073741824 1\n", 1, "X from -16384 to 16383"},
      {"mouse at 16384 0\n", 1, "X from -16384 to 16383"},
      {"mouse at -16384 -32768\nmouse at 16383 32767\n", 0, ""},
      {"snap victim\0tail\n"s, 1, "'victim\\x00tail' is not a plain file name"},
      {"snap ../../x\n", 1, "not a plain file name"},
      {"snap /abs/path\n", 1, "not a plain file name"},
      {"snap dir\\x\n", 1, "not a plain file name"},
      {"snap bell\x07\n", 1, "not a plain file name"},
      {"snap " + std::string(251, 'n') + "\n", 1, "not a plain file name"},
      {"snap " + std::string(250, 'n') + "\nsnap menu-1.2_\xC3\xA9\n", 0, ""},
      {"key a\n# " + std::string(4095, '#') + "\n", 2, "longer than 4096 characters"},
      {"key a\n# " + std::string(4094, '#') + "\r\nkey b\r\n", 0, ""},
      {"key a\n# " + std::string(4095, '#') + "\r\n", 2, "longer than 4096 characters"},
      {repeated("jump 86400s\n", 365) + "key a\n", 0, ""},
      {repeated("jump 86400s\n", 365) + "jump 1ns\n", 366, "waits and jumps of the script"},
      {repeated("wait 86400s\njump 86400s\n", 183), 366, "add up to more than a year"},
      {"time 4102444800\ntime 9223372036854775807\n", 2, "the time is given twice"},
      {"\xEF\xBB\xBFtime -9223372036854775808\nwait 1s\nkey a\n", 0, ""},
      {"\xEF\xBB\xBF\xEF\xBB\xBFwait 1s\n", 1, "unknown command '\\xEF\\xBB\\xBFwait'"},
      {"key \xC3\xA9\n", 1, "unknown key '\\xC3\\xA9'"},
      {"time 2038\xE2\x80\x8B\n", 1, "bad time '2038\\xE2\\x80\\x8B'"},
      {"type " + std::string(4091, 'x') + "\n", 0, ""},
      {repeated("key a\n", session::kMaxScriptBytes / 6 + 1), int(session::kMaxScriptBytes / 6) + 1,
       "longer than 16777216 bytes"},
  };
  for (const Case& c : cases) {
    // Enough to tell the cases apart without printing the very long ones.
    const std::string shown = c.text.substr(0, 60);
    auto parsed = session::parse_script(c.text);
    if (c.bad_line == 0) {
      // The streamed message is evaluated only when the check fails. On success the variant holds
      // a Script, and this std::get would throw.
      EXPECT_TRUE(std::holds_alternative<session::Script>(parsed))
          << shown << ": " << std::get<session::ScriptError>(parsed).message;
      continue;
    }
    auto* error = std::get_if<session::ScriptError>(&parsed);
    ASSERT_NE(error, nullptr) << shown;
    EXPECT_EQ(error->line, c.bad_line) << shown;
    EXPECT_NE(error->message.find(c.message), std::string::npos) << shown << ": " << error->message;
  }
  // A time past 2038, as a host's clock gives it, is taken as it is.
  auto late = session::parse_script("time 4102444800\nkey a\n");
  // The value is above 2147483647, the most a signed 32-bit time can hold.
  EXPECT_EQ(std::get<session::Script>(late).epoch_seconds, 4'102'444'800);
  // What fits is exact: 4.3 hours of ticks, no wrap-around.
  auto parsed = session::parse_script("wait 281475ticks\nkey a\n");
  // 281475 is the smallest tick count whose product with 65536 * 1'000'000'000 no longer fits 64
  // bits, so the expected value needs 128-bit arithmetic. The result, about 15460 s, fits again.
  EXPECT_EQ(std::get<session::Script>(parsed).steps[0].wait_ns,
            std::uint64_t((unsigned __int128)281475 * 65536 * 1'000'000'000 / 1193180));
}

TEST(Script, RecordedLinesCarryTheInputExactly) {
  auto parsed = session::parse_script(
      "time 1700000000\nmouse none\n"
      "wait 1500us\nkeydown 2A\nwait 7ns\nkeydown 35 353F  # ?\nkeyup 35\n"
      "keyword 0082\nshiftstate 40\nmouse point 639 199\nmouse buttons 5\njump 250001us\n");
  auto* script = std::get_if<session::Script>(&parsed);
  ASSERT_NE(script, nullptr) << std::get<session::ScriptError>(parsed).message;
  EXPECT_EQ(script->epoch_seconds, 1'700'000'000);
  EXPECT_FALSE(script->mouse_present);
  // The time and mouse lines are settings, not steps, and the two waits are folded into the
  // keydown steps after them.
  ASSERT_EQ(script->steps.size(), 8u);
  EXPECT_EQ(script->steps[0].wait_ns, 1'500'000u);
  auto shift = std::get<session::step::KeyDown>(script->steps[0].action);
  EXPECT_EQ(shift.scan_code, 0x2A);
  // The second number of a keydown line is optional. Left out, as for this Shift key, the word
  // stays empty rather than becoming zero.
  EXPECT_FALSE(shift.word.has_value());
  EXPECT_EQ(script->steps[1].wait_ns, 7u);
  EXPECT_EQ(std::get<session::step::KeyDown>(script->steps[1].action).word, 0x353F);
  EXPECT_EQ(std::get<session::step::KeyUp>(script->steps[2].action).scan_code, 0x35);
  EXPECT_EQ(std::get<session::step::KeyWord>(script->steps[3].action).word, 0x0082);
  EXPECT_EQ(std::get<session::step::ShiftState>(script->steps[4].action).state, 0x40);
  auto point = std::get<session::step::MousePoint>(script->steps[5].action);
  EXPECT_EQ(point.x, 639);
  EXPECT_EQ(point.y, 199);
  EXPECT_EQ(std::get<session::step::MouseButtons>(script->steps[6].action).mask, 5);
  // Unlike a wait, a jump is a step of its own and carries its length itself.
  EXPECT_EQ(std::get<session::step::Jump>(script->steps[7].action).ns, 250'001'000u);

  // A script without them powers on as before.
  auto plain = std::get<session::Script>(session::parse_script("key a\n"));
  EXPECT_FALSE(plain.epoch_seconds.has_value());
  EXPECT_TRUE(plain.mouse_present);
}

// What a recording writes, the parser reads back as the steps written,
// waits and jumps longer than a line holds included.
TEST(Script, TheWritersLinesReadBackAsTheSameSteps) {
  namespace step = session::step;
  constexpr std::uint64_t kDay = session::kMaxWaitNs;
  using session::script_line;
  // The pieces are put together the way a recording is: script_line gives a line without its end,
  // so "\n" is added, while the power-on, wait and jump helpers end their own lines.
  const std::string text =
      session::power_on_lines(-5, false) + session::wait_lines(1'500'000) +
      script_line(step::KeyDown{0x2A, std::nullopt}) + "\n" + session::wait_lines(2 * kDay + 7) +
      script_line(step::KeyDown{0x35, 0x353F}) + "\n" + script_line(step::KeyUp{0x35}) + "\n" +
      script_line(step::KeyWord{0x0082}) + "\n" + script_line(step::ShiftState{0x40}) + "\n" +
      script_line(step::MouseMove{-32768, 32767}) + "\n" +
      script_line(step::MousePoint{639, 199}) + "\n" + script_line(step::MouseButtons{5}) + "\n" +
      script_line(step::Snap{"shot-1"}) + "\n" + session::jump_lines(kDay + 3) +
      script_line(step::End{}, "the window was closed") + "\n";
  auto parsed = session::parse_script(text);
  auto* script = std::get_if<session::Script>(&parsed);
  ASSERT_NE(script, nullptr) << std::get<session::ScriptError>(parsed).message << "\n" << text;
  EXPECT_EQ(script->epoch_seconds, -5);
  EXPECT_FALSE(script->mouse_present);
  const auto& steps = script->steps;
  ASSERT_EQ(steps.size(), 14u) << text;
  // Checks the wait of step i and hands back its action, so that each line below covers both. The
  // size was asserted above, which keeps these indexes in range.
  auto at = [&](std::size_t i, std::uint64_t wait_ns) -> const session::ScriptAction& {
    EXPECT_EQ(steps[i].wait_ns, wait_ns) << "step " << i;
    return steps[i].action;
  };
  EXPECT_FALSE(std::get<step::KeyDown>(at(0, 1'500'000)).word.has_value());
  // Waits before one step may not add up to more than a day, so a longer one is parted by jumps of
  // zero length. 2 days + 7 ns becomes a day on each of two empty jumps and 7 ns on the key.
  EXPECT_EQ(std::get<step::Jump>(at(1, kDay)).ns, 0u) << "a day of waits, parted";
  EXPECT_EQ(std::get<step::Jump>(at(2, kDay)).ns, 0u);
  EXPECT_EQ(std::get<step::KeyDown>(at(3, 7)).word, 0x353F);
  EXPECT_EQ(std::get<step::KeyUp>(at(4, 0)).scan_code, 0x35);
  EXPECT_EQ(std::get<step::KeyWord>(at(5, 0)).word, 0x0082);
  EXPECT_EQ(std::get<step::ShiftState>(at(6, 0)).state, 0x40);
  EXPECT_EQ(std::get<step::MouseMove>(at(7, 0)).dx, -32768);
  EXPECT_EQ(std::get<step::MouseMove>(at(7, 0)).dy, 32767);
  EXPECT_EQ(std::get<step::MousePoint>(at(8, 0)).x, 639);
  EXPECT_EQ(std::get<step::MouseButtons>(at(9, 0)).mask, 5);
  EXPECT_EQ(std::get<step::Snap>(at(10, 0)).name, "shot-1");
  // A jump needs no such parting: a day and 3 ns are simply two jumps in a row.
  EXPECT_EQ(std::get<step::Jump>(at(11, 0)).ns, kDay);
  EXPECT_EQ(std::get<step::Jump>(at(12, 0)).ns, 3u);
  EXPECT_TRUE(std::holds_alternative<step::End>(at(13, 0)));
  // The name is written as a comment, for people only: the parser skips it and takes the key from
  // the two numbers.
  EXPECT_NE(text.find("keydown 35 353F  # ?\n"), std::string::npos) << "a key line names its key";
}

// The keyboard's typematic setting: on the power-on lines, or later, where
// the player changed it; every step of the PC's written and read back.
TEST(Script, TypematicLinesSetTheKeyboardAtPowerOnAndLater) {
  namespace step = session::step;
  auto parsed = session::parse_script("typematic 250ms 30\nkey a\ntypematic 1s 2.0\n");
  auto* script = std::get_if<session::Script>(&parsed);
  ASSERT_NE(script, nullptr) << std::get<session::ScriptError>(parsed).message;
  // The pair is rate, then delay, both as step numbers that start at the fastest: 30 a second and
  // 250 ms are 0 and 0, while 2.0 a second and 1 s are 31 and 3.
  EXPECT_EQ(script->typematic, (pc::Typematic{0, 0}));
  // The first typematic line comes before any step and sets the power-on state; the second follows
  // a key and is a step.
  ASSERT_EQ(script->steps.size(), 2u);
  EXPECT_EQ(std::get<step::Typematic>(script->steps[1].action).typematic, (pc::Typematic{31, 3}));
  EXPECT_FALSE(std::get<session::Script>(session::parse_script("key a\n")).typematic);

  EXPECT_EQ(session::power_on_lines(5, true), "time 5\ntypematic 500ms 10.9\n")
      << "a recording states the keyboard's own setting too";
  for (int rate = 0; rate < pc::kTypematicRates; ++rate)
    for (int delay = 0; delay < pc::kTypematicDelays; ++delay) {
      const pc::Typematic t{std::uint8_t(rate), std::uint8_t(delay)};
      const std::string line = session::script_line(step::Typematic{t});
      // The key in front makes the line a step, found at index 1. Without it the setting would go
      // to script->typematic instead.
      auto back = session::parse_script("key a\n" + line + "\n");
      ASSERT_TRUE(std::holds_alternative<session::Script>(back)) << line;
      EXPECT_EQ(std::get<step::Typematic>(std::get<session::Script>(back).steps[1].action).typematic, t)
          << line;
    }

  // Delay and rate must be written just as the keyboard's steps are: 300 ms lies between two
  // steps, 10.90 is not the spelling 10.9, and 500 lacks its unit. A second power-on setting is
  // refused rather than replacing the first.
  for (const char* text : {"typematic\n", "typematic 500ms\n", "typematic 300ms 30\n",
                           "typematic 500ms 31\n", "typematic 500ms 10.90\n",
                           "typematic 500 10.9\n", "typematic 500ms 10.9 fast\n",
                           "typematic 2s 10.9\n", "typematic 500ms -30\n",
                           "typematic 250ms 30\ntypematic 500ms 30\n"}) {
    auto bad = session::parse_script(text);
    auto* error = std::get_if<session::ScriptError>(&bad);
    ASSERT_NE(error, nullptr) << text;
    EXPECT_NE(error->message.find("typematic"), std::string::npos) << error->message;
  }
}

TEST(Script, BadRecordedAndPowerOnLinesAreNamed) {
  // Hex numbers take no 0x and no sign. Mouse points end at 639 and 199, so 640 and 200 are the
  // first ones refused. The two long times are one past either end of a signed 64-bit number.
  // Power-on lines must come before the script proper, and even a wait ends that part, as "wait
  // 1s" before "mouse none" shows.
  for (const char* text :
       {"keydown\n", "keydown 80 1E61\n", "keydown 00\n", "keydown 1E 10000\n",
        "keydown 1E 0x1E61\n", "keydown -1E\n", "keyup 1E 1E61\n", "keyword\n",
        "keyword 12345\n", "shiftstate 100\n", "mouse point 640 0\n", "mouse point 0 200\n",
        "mouse point -1 0\n", "mouse point 5\n", "mouse buttons 8\n", "mouse buttons\n",
        "jump\n", "jump 5\n", "jump 3fortnights\n", "time\n", "time 9223372036854775808\n",
        "time -9223372036854775809\n", "time 1e9\n",
        "time soon\n", "time 5\ntime 6\n", "key a\ntime 5\n", "wait 1s\nmouse none\n",
        "type x\ntime 5\n", "mouse none please\n"}) {
    auto parsed = session::parse_script(text);
    auto* error = std::get_if<session::ScriptError>(&parsed);
    ASSERT_NE(error, nullptr) << text;
    EXPECT_FALSE(error->message.empty()) << text;
  }
  // The comment line counts, and the error names the late time line, not the key that made it
  // late.
  EXPECT_EQ(std::get<session::ScriptError>(session::parse_script("# setup\nkey a\ntime 5\n")).line,
            3);
}

}  // namespace
