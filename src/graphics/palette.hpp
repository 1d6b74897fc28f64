// The colour table: 256 entries of red, green and blue, 0..63 each. The game
// never changes it (mode 19 loads the standard table); these operations are
// library.
//
// These two functions talk to the VGA through the machine's port and video
// BIOS services (outportb, set_dac_register).
#pragma once

#include <cstdint>

namespace zelbrock {

// Loads the whole table through the colour registers: index 0 to port 3C8h,
// then the 768 bytes (red, green, blue of colour 0, then colour 1, ...) to
// port 3C9h as they are; the adapter keeps their low six bits.
void set_palette(char* palette);

// Sets colour c through the video BIOS (INT 10h, AX = 1010h), each of r, g
// and b taken modulo 64 (70 gives 6).
void palette(int16_t c, char r, char g, char b);

// A machine service kept here because it sets colours: mode 19, then white
// and black change places (0 = 63,63,63 and 15 = 0,0,0) and 7 and 8 become
// light and dark grey (48 and 24). No caller in the game.
void initialize_graphics();

}  // namespace zelbrock
