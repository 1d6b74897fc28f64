/*
 * Checks the keyboard from three sides: the pc::Keyboard model alone, the DOS calls that read it,
 * and the tables between scan codes, characters and BIOS key words. A key word usually carries the
 * scan code in its high byte and the character in its low byte. The model has no clock of its own
 * here: press() and update() are given the time in nanoseconds, so key repeats can be tested
 * without waiting.
 */
#include <gtest/gtest.h>

#include "pc/dos.hpp"
#include "pc/keyboard.hpp"
#include "pc/machine.hpp"
#include "pc/scancodes.hpp"
#include "support/test_pc.hpp"

namespace {

constexpr std::uint64_t kMs = 1'000'000;

TEST(KeyboardBuffer, HoldsFifteenKeysAndDropsTheSixteenth) {
  pc::Keyboard kb;
  // The words run from 0x1E61 to 0x1E6F, all different, so the pops below also prove the order and
  // that the refused push overwrote nothing.
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(kb.push(std::uint16_t(0x1E61 + i)));
  EXPECT_FALSE(kb.push(0x3062));
  EXPECT_EQ(kb.buffered(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(kb.pop(), std::uint16_t(0x1E61 + i));
  EXPECT_FALSE(kb.pop().has_value());
  EXPECT_TRUE(kb.push(0x3062));  // room again after reading
}

TEST(KeyboardBuffer, ExtendedKeysComeAsZeroThenTheScanCode) {
  zb_test::power_on_pc();
  auto& kb = pc::machine().keyboard;
  kb.push(0x4800);  // Up
  kb.push(0x1E61);  // a
  kb.push(0x1900);  // Alt+P
  EXPECT_TRUE(pc::dos_kbhit());
  // 0x4800 has a zero low byte, so it takes two reads: 0, then 0x48 = 72. Alt+P, 0x1900, likewise
  // gives 0, then 0x19 = 25.
  EXPECT_EQ(pc::dos_getch(), 0);
  EXPECT_TRUE(pc::dos_kbhit());  // the scan code still waits
  EXPECT_EQ(pc::dos_getch(), 72);
  EXPECT_EQ(pc::dos_getch(), 'a');
  EXPECT_EQ(pc::dos_getch(), 0);
  EXPECT_EQ(pc::dos_getch(), 25);
  EXPECT_FALSE(pc::dos_kbhit());
}

TEST(KeyboardState, ShiftStateFollowsModifiersAndToggles) {
  pc::Keyboard kb;
  kb.press(pc::scan::kLeftShift, std::nullopt, 0);
  kb.press(pc::scan::kCtrl, std::nullopt, 0);
  // Left Shift is bit 0x02 and Ctrl is bit 0x04; both held give 0x06.
  EXPECT_EQ(kb.shift_state(), 0x06);
  kb.release(pc::scan::kLeftShift);
  EXPECT_EQ(kb.shift_state(), 0x04);
  EXPECT_EQ(kb.port60(), pc::scan::kLeftShift | 0x80);
  kb.release(pc::scan::kCtrl);
  kb.press(pc::scan::kCapsLock, std::nullopt, 0);
  kb.release(pc::scan::kCapsLock);
  // Caps Lock is a toggle: its bit 0x40 outlasts the release, unlike those of Shift and Ctrl.
  EXPECT_EQ(kb.shift_state(), 0x40);
  EXPECT_FALSE(kb.has_key());  // modifiers type nothing
}

TEST(KeyboardTypematic, HeldKeyRepeatsAfter500msAt10Point9PerSecond) {
  pc::Keyboard kb;
  kb.press(0x1E, 0x1E61, 0);
  EXPECT_EQ(kb.buffered(), 1);
  kb.update(499 * kMs);
  EXPECT_EQ(kb.buffered(), 1);
  kb.update(500 * kMs);
  EXPECT_EQ(kb.buffered(), 2);
  // One more second: 10 or 11 repeats at 91.7 ms each.
  kb.update(1500 * kMs);
  // The repeat at 500 ms made 2. Ten more periods of 91.67 ms end at about 1417 ms and the
  // eleventh would end at 1508 ms, so 12 keys are waiting, still under the limit of 15.
  EXPECT_EQ(kb.buffered(), 2 + 10);
  kb.release(0x1E);
  kb.update(3000 * kMs);
  EXPECT_EQ(kb.buffered(), 12);
}

TEST(KeyboardTypematic, RateAndDelayFollowTheBiosSetting) {
  pc::Keyboard kb;
  struct Case {
    std::uint8_t rate, delay;
    std::uint64_t delay_ms, period_us;
  };
  // The periods fit (8 + low three bits of rate) x 2^(next two bits) / 240 s: 0x0B gives 11 x 2 /
  // 240 = 91.67 ms. The delays are (delay + 1) x 250 ms.
  for (Case c : {Case{0, 0, 250, 33'333}, Case{31, 3, 1000, 500'000}, Case{0x0B, 1, 500, 91'666},
                 Case{0x0C, 1, 500, 100'000}}) {
    kb.set_typematic(c.rate, c.delay);
    EXPECT_EQ(kb.typematic_delay_ns(), c.delay_ms * kMs);
    // The expected periods are cut to whole microseconds, hence the tolerance of 1000 ns.
    EXPECT_NEAR(double(kb.typematic_period_ns()), c.period_us * 1000.0, 1000.0) << int(c.rate);
  }
}

TEST(KeyboardInterrupt, RerunningTheHandlerRetypesTheLatchedKey) {
  pc::Keyboard kb;
  kb.press(0x1E, 0x1E61, 0);
  // Empties the buffer, so the word popped next can only come from the rerun.
  kb.pop();
  kb.rerun_interrupt_handler();
  EXPECT_EQ(kb.pop(), 0x1E61);
  kb.release(0x1E);
  kb.rerun_interrupt_handler();  // a break code types nothing
  EXPECT_FALSE(kb.has_key());
}

TEST(ScanCodes, TableGivesTheBiosKeyWords) {
  using pc::Modifier;
  struct Case {
    std::uint8_t scan;
    Modifier mod;
    std::uint16_t word;
  };
  // Alt+F10 (scan code 0x44) gives 0x7100: the high byte is not always the scan code, so the word
  // has to come from the table.
  for (Case c : {Case{0x1E, Modifier::kNone, 0x1E61}, Case{0x1E, Modifier::kShift, 0x1E41},
                 Case{0x1E, Modifier::kCtrl, 0x1E01}, Case{0x19, Modifier::kAlt, 0x1900},
                 Case{0x1C, Modifier::kNone, 0x1C0D}, Case{0x01, Modifier::kNone, 0x011B},
                 Case{0x0E, Modifier::kNone, 0x0E08}, Case{0x0F, Modifier::kNone, 0x0F09},
                 Case{0x48, Modifier::kNone, 0x4800}, Case{0x3B, Modifier::kNone, 0x3B00},
                 Case{0x44, Modifier::kAlt, 0x7100}, Case{0x35, Modifier::kShift, 0x353F}}) {
    EXPECT_EQ(pc::bios_key_word(c.scan, c.mod), c.word) << int(c.scan);
  }
  EXPECT_FALSE(pc::bios_key_word(0x02, Modifier::kCtrl).has_value());  // Ctrl+1: nothing
}

TEST(ScanCodes, CharactersMapToTheirUsKeys) {
  auto q = pc::key_for_character('?');
  ASSERT_TRUE(q);
  EXPECT_EQ(q->scan_code, 0x35);
  EXPECT_EQ(q->modifier, pc::Modifier::kShift);
  EXPECT_EQ(pc::key_for_character('5')->scan_code, 0x06);
  EXPECT_EQ(pc::key_for_character(' ')->scan_code, 0x39);
  // Ctrl+A types character 1, yet the lookup from characters offers no key for it.
  EXPECT_FALSE(pc::key_for_character('\x01').has_value());
}

}  // namespace
