// Fuzz target: a font file of any content is loaded with load_font() and
// every glyph is drawn in every draw mode, at places on, across and off
// the edges of the screen. Nothing may crash or touch memory outside the
// font and the frame buffer.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.hpp"
#include "media/font.hpp"

namespace {

constexpr const char* kFontFile = "FUZZ.BLF";

// Codes 1..255 in one string; code 0 ends a string, so its glyph is drawn
// with putfont() on its own.
struct AllCodes {
  unsigned char text[256];
  AllCodes() {
    for (int c = 1; c < 256; ++c) text[c - 1] = static_cast<unsigned char>(c);
    text[255] = 0;
  }
};
const AllCodes all_codes;

struct Place {
  int16_t x, y;
};
constexpr Place kPlaces[] = {
    {0, 0},     {100, 90},  {-3, -2},     {316, 197},  {-200, 50},
    {50, -150}, {319, 199}, {-32768, 10}, {32700, 32700}, {10, 32760},
};
constexpr char kModes[] = {0, 1, 2, 3, 4, 5, 6, 7, 13, -1, -7, 127, -128};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zb_fuzz::power_on_in_mode19();
  zb_fuzz::write_file(kFontFile, data, size);
  zelbrock::load_font(kFontFile);
  for (const Place& p : kPlaces)
    for (char mode : kModes) {
      zelbrock::drawtext(p.x, p.y, all_codes.text, 15, mode);
      zelbrock::putfont(p.x, p.y, 0, 200, mode);
    }
  zelbrock::unload_font();
  return 0;
}
