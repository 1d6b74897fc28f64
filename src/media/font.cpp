/*
 * Defines both font slots, empty at start, and swaps them by exchanging table pointers and sizes,
 * so no glyph is copied or freed.
 */
#include "media/font.hpp"

namespace zelbrock {

unsigned char** font = nullptr;
unsigned char xfontsize = 0;
unsigned char yfontsize = 0;
unsigned char** font2 = nullptr;
unsigned char xfontsize2 = 0;
unsigned char yfontsize2 = 0;

void toggle_fonts() {
  // The current slot is saved first, as the assignments from the second slot overwrite its only
  // pointer to the table.
  unsigned char** tempfont = font;
  unsigned char tempxfontsize = xfontsize;
  unsigned char tempyfontsize = yfontsize;
  font = font2;
  xfontsize = xfontsize2;
  yfontsize = yfontsize2;
  font2 = tempfont;
  xfontsize2 = tempxfontsize;
  yfontsize2 = tempyfontsize;
}

}  // namespace zelbrock
