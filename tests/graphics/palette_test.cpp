/*
 * Drives the colour functions and reads the result back from the emulated machine's DAC table,
 * whose entries hold red, green and blue as values of 0 to 63. The timing test reads the machine's
 * clock around a call instead.
 */
#include <gtest/gtest.h>

#include "graphics/palette.hpp"
#include "machine/services.hpp"
#include "pc/costs.hpp"
#include "pc/machine.hpp"
#include "support/test_pc.hpp"

namespace zelbrock {
namespace {

using zb_test::Mode19Test;

const pc::DacTable& dac() { return pc::machine().vga.dac(); }

// Only the low six bits count: 70 becomes 6, 64 becomes 0 and 127 becomes 63. Entry 2, next to the
// first one set, must keep its default.
TEST_F(Mode19Test, PaletteSetsOneEntryModulo64) {
  palette(1, 70, 0, 0);
  EXPECT_EQ(dac()[1], (pc::DacEntry{6, 0, 0}));
  palette(200, 63, 64, 127);
  EXPECT_EQ(dac()[200], (pc::DacEntry{63, 0, 63}));
  EXPECT_EQ(dac()[2], pc::default_dac_table()[2]);
}

TEST_F(Mode19Test, SetPaletteLoadsAllEntriesThroughTheColourRegisters) {
  char table[768];
  // Colour 5, for example, has the bytes 80, 85 and 90, which must arrive as 16, 21 and 26.
  for (int i = 0; i < 768; ++i) table[i] = char(i * 5 + i / 3);  // all bytes, not only 0..63
  set_palette(table);
  for (int c = 0; c < 256; ++c) {
    const pc::DacEntry want{uint8_t(uint8_t(table[3 * c]) & 63),
                            uint8_t(uint8_t(table[3 * c + 1]) & 63),
                            uint8_t(uint8_t(table[3 * c + 2]) & 63)};
    EXPECT_EQ(dac()[c], want) << "colour " << c;
  }
}

// The colour table takes the PC's time of its port writes and BIOS calls:
// the index and 768 bytes through the ports, one video call per colour.
TEST_F(Mode19Test, ColourChangesTakeThePortsAndVideoBiosTime) {
  pc::Clock& clock = pc::machine().clock;
  char table[768] = {};
  std::uint64_t before = clock.now_ns();
  set_palette(table);
  EXPECT_EQ(clock.now_ns() - before, 769 * pc::cost::port_io_ns);
  before = clock.now_ns();
  palette(3, 1, 2, 3);
  EXPECT_EQ(clock.now_ns() - before, pc::cost::video_call_ns);
}

// Uses no fixture but powers the PC on itself. Entry 16 keeps its default, so the change stops
// short of it.
TEST(InitializeGraphics, SetsMode19AndSwapsBlackAndWhite) {
  zb_test::power_on_pc();
  initialize_graphics();
  EXPECT_EQ(csmode(), 19);
  EXPECT_EQ(dac()[0], (pc::DacEntry{63, 63, 63}));
  EXPECT_EQ(dac()[15], (pc::DacEntry{0, 0, 0}));
  EXPECT_EQ(dac()[7], (pc::DacEntry{48, 48, 48}));
  EXPECT_EQ(dac()[8], (pc::DacEntry{24, 24, 24}));
  EXPECT_EQ(dac()[16], pc::default_dac_table()[16]);
}

}  // namespace
}  // namespace zelbrock
