// Inside media: the control codes of a string of text, which move
// drawtext()'s pen instead of drawing a glyph. Every other code, 12
// included, is drawn as its glyph.
#pragma once

#include <cstdint>

#include "media/font.hpp"

namespace zelbrock {

enum : unsigned char {
  kBackspace = 8,        // back one cell, erasing nothing
  kTab = 9,              // four cells on
  kLineFeed = 10,        // down a line
  kVerticalTab = 11,     // down four lines
  kCarriageReturn = 13,  // back to where the string began, and down a line
};

// The codes that move the pen, a bit each, so that one shift and test
// tells a code that moves it from one that is drawn.
inline constexpr uint16_t kPenCodes =
    1u << kBackspace | 1u << kTab | 1u << kLineFeed | 1u << kVerticalTab | 1u << kCarriageReturn;

inline bool moves_pen(unsigned char code) {
  return code <= kCarriageReturn && ((kPenCodes >> code) & 1u) != 0;
}

// Whether a code ends a run of glyphs drawn side by side: one that moves
// the pen, or the string's terminating zero.
inline bool ends_run(unsigned char code) {
  return code <= kCarriageReturn && (((kPenCodes | 1u) >> code) & 1u) != 0;
}

// Moves the pen (x, y) for a control code, by the current font's sizes;
// false for a code that is drawn. initx is the x the string began at.
inline bool move_pen(unsigned char code, int16_t& x, int16_t& y, int16_t initx) {
  switch (code) {
    case kBackspace: x = static_cast<int16_t>(x - xfontsize); return true;
    case kTab: x = static_cast<int16_t>(x + 4 * xfontsize); return true;
    case kLineFeed: y = static_cast<int16_t>(y + yfontsize); return true;
    case kVerticalTab: y = static_cast<int16_t>(y + 4 * yfontsize); return true;
    case kCarriageReturn:
      x = initx;
      y = static_cast<int16_t>(y + yfontsize);
      return true;
    default: return false;
  }
}

}  // namespace zelbrock
