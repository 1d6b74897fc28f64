/*
 * Sets VGA colours by two routes: the whole table through the ports, single entries through the
 * video BIOS.
 */
#include "graphics/palette.hpp"

#include "machine/services.hpp"

namespace zelbrock {

void set_palette(char* palette) {
  outportb(0x3C8, 0);  // write index: colour 0
  // The adapter advances its index after every third byte, so one index write serves all.
  for (int i = 0; i < 768; ++i) outportb(0x3C9, static_cast<unsigned char>(palette[i]));
}

void palette(int16_t c, char r, char g, char b) {
  set_dac_register(static_cast<unsigned char>(c), static_cast<unsigned char>(r % 64),
                   static_cast<unsigned char>(g % 64), static_cast<unsigned char>(b % 64));
}

void initialize_graphics() {
  // Must come first: setting the mode reloads the table, undoing earlier colours.
  initscrn(19);
  palette(0, 63, 63, 63);
  palette(15, 0, 0, 0);
  palette(7, 48, 48, 48);
  palette(8, 24, 24, 24);
}

}  // namespace zelbrock
