#include "graphics/palette.hpp"

#include "machine/services.hpp"
#include "pc/bios.hpp"

namespace zelbrock {

void set_palette(char* palette) {
  pc::outportb(0x3C8, 0);  // write index: colour 0
  for (int i = 0; i < 768; ++i) pc::outportb(0x3C9, static_cast<uint8_t>(palette[i]));
}

void palette(int16_t c, char r, char g, char b) {
  pc::int10_set_dac_entry(static_cast<uint8_t>(c), static_cast<uint8_t>(r % 64),
                          static_cast<uint8_t>(g % 64), static_cast<uint8_t>(b % 64));
}

void initialize_graphics() {
  initscrn(19);
  palette(0, 63, 63, 63);
  palette(15, 0, 0, 0);
  palette(7, 48, 48, 48);
  palette(8, 24, 24, 24);
}

}  // namespace zelbrock
