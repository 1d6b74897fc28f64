/*
 * Drives the emulated VGA through BIOS mode calls, ports and memory peeks, then compares the mode,
 * video memory and DAC table. That state belongs to one shared machine, so each test that uses it
 * powers on first.
 */
#include <gtest/gtest.h>

#include "pc/bios.hpp"
#include "pc/machine.hpp"
#include "support/test_pc.hpp"

namespace {

TEST(Vga, StartsInTextModeAndMode19ClearsMemoryAndLoadsTheDefaultTable) {
  zb_test::power_on_pc();
  EXPECT_EQ(pc::int10_get_mode(), 3);
  // Memory and one DAC entry are dirtied first, so the zero and the default table seen below must
  // come from the mode change.
  pc::video_memory[123] = 77;
  pc::machine().vga.set_dac_entry(5, 1, 2, 3);
  pc::int10_set_mode(19);
  EXPECT_EQ(pc::int10_get_mode(), 19);
  EXPECT_EQ(pc::video_memory[123], 0);
  EXPECT_EQ(pc::machine().vga.dac(), pc::default_dac_table());
  // Spot checks of the table: the EGA colours, the grey ramp, the last black.
  const auto& dac = pc::machine().vga.dac();
  EXPECT_EQ(dac[1], (pc::DacEntry{0, 0, 42}));
  EXPECT_EQ(dac[15], (pc::DacEntry{63, 63, 63}));
  EXPECT_EQ(dac[16], (pc::DacEntry{0, 0, 0}));
  EXPECT_EQ(dac[31], (pc::DacEntry{63, 63, 63}));
  EXPECT_EQ(dac[255], (pc::DacEntry{0, 0, 0}));
}

TEST(Vga, GraphicsModeFailsWithoutADisplay) {
  zb_test::power_on_pc("", /*display_available=*/false);
  pc::int10_set_mode(19);
  EXPECT_EQ(pc::int10_get_mode(), 3);
}

TEST(Vga, UnsupportedModesAreRefused) {
  zb_test::power_on_pc();
  pc::int10_set_mode(0x12);
  EXPECT_EQ(pc::int10_get_mode(), 3);
}

TEST(Vga, DacPortsAutoIncrementAndKeepSixBits) {
  zb_test::power_on_in_mode19();
  pc::outportb(0x3C8, 254);
  // Three writes fill one entry, then the index moves on; 70 keeps its low six bits, 70 - 64 = 6.
  for (std::uint8_t v : {70, 1, 2, 3, 4, 5}) pc::outportb(0x3C9, v);
  const auto& dac = pc::machine().vga.dac();
  EXPECT_EQ(dac[254], (pc::DacEntry{6, 1, 2}));
  EXPECT_EQ(dac[255], (pc::DacEntry{3, 4, 5}));
  pc::outportb(0x3C7, 254);
  EXPECT_EQ(pc::inportb(0x3C9), 6);
  EXPECT_EQ(pc::inportb(0x3C9), 1);
}

TEST(Vga, DacConversionToEightBits) {
  EXPECT_EQ(pc::dac_to_8bit(0), 0);
  EXPECT_EQ(pc::dac_to_8bit(63), 255);
  // Full scale 63 maps to 255, so 42 x 255 / 63 = 170.
  EXPECT_EQ(pc::dac_to_8bit(42), 170);
}

TEST(Vga, PeekReadsTheModeAndVideoMemory) {
  zb_test::power_on_in_mode19();
  pc::video_memory[10] = 0x34;
  pc::video_memory[11] = 0x12;
  // A word is read low byte first: 0x34 + 0x12 x 256.
  EXPECT_EQ(pc::peek(0xA000, 10), 0x1234);
  EXPECT_EQ(pc::peekb(0x40, 0x49), 19);
}

}  // namespace
