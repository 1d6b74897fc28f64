// Fuzz target: a font file of any content is loaded with load_font() and
// drawn: a text with every pen-moving code among a few glyphs with
// drawtext(), and code 0 with putfont(). The first input byte picks the
// draw mode (one of 0..7, 13, -1, -7, 127, -128) and the place (on, across
// and far off the edges of the screen); the rest is the file. Nothing may
// crash or touch memory outside the font and the frame buffer.
//
// Every glyph of a font is a block of the same size, so drawing a few of
// them checks what drawing all 256 would. Fonts of more than
// kMaxGlyphPixels pixels a glyph are turned away: loading one reads 256
// bits for each of its pixels, so a 255 x 255 header costs as much as a
// thousand small fonts, and larger glyphs take the same paths through the
// loader (the block size cannot wrap: 255 x 255 + 2 fits 16 bits) and the
// clipping (the places below cross every edge with any size).
#include <cstddef>
#include <cstdint>

#include "fuzz_support.hpp"
#include "media/font.hpp"

namespace {

constexpr const char* kFontFile = "FUZZ.BLF";
constexpr int kMaxGlyphPixels = 128;  // the game's own fonts have 36 and 80

// The pen-moving codes (backspace, tab, line feed, vertical tab, carriage
// return) between glyphs, the last one at the end; code 0 ends a string, so
// its glyph is drawn with putfont() on its own.
const unsigned char kText[] = {1, 'A', 8, 9, 'B', 10, 11, 12, 13, 127, 128, 255, 13, 0};

struct Place {
  int16_t x, y;
};
constexpr Place kPlaces[] = {
    {0, 0},     {100, 90},  {-3, -2},     {316, 197},  {-200, 50},
    {50, -150}, {319, 199}, {-32768, 10}, {32700, 32700}, {10, 32760},
};
constexpr char kModes[] = {0, 1, 2, 3, 4, 5, 6, 7, 13, -1, -7, 127, -128};
constexpr int kPlaceCount = sizeof kPlaces / sizeof kPlaces[0];
constexpr int kModeCount = sizeof kModes;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (size >= 3 && data[1] * data[2] > kMaxGlyphPixels) return -1;  // not kept in the corpus
  const char mode = kModes[data[0] % kModeCount];
  const Place place = kPlaces[data[0] / kModeCount % kPlaceCount];
  zb_fuzz::power_on_in_mode19();
  zelbrock::xfontsize = zelbrock::yfontsize = 0;  // as the program starts: no font
  zb_fuzz::write_file(kFontFile, data + 1, size - 1);
  zelbrock::load_font(kFontFile);
  zelbrock::drawtext(place.x, place.y, kText, 15, mode);
  zelbrock::putfont(place.x, place.y, 0, 200, mode);
  zelbrock::unload_font();
  zb_fuzz::end_input();
  return 0;
}
