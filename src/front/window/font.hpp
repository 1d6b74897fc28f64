// A small bitmap font of the window front's own, for the lines it lays over
// the presented image (the focus pause, the notices): printable ASCII in
// cells of 6 x 9 pixels (glyphs 5 wide, 7 tall above the base line, 1 below
// it). Drawn into the 0xAARRGGBB image, never into video memory. Characters
// it lacks show as a hollow box.
#pragma once

#include <cstdint>
#include <string_view>

namespace front {

inline constexpr int kFontCellWidth = 6, kFontCellHeight = 9;

// The width of `text` in pixels.
inline int text_width(std::string_view text) { return int(text.size()) * kFontCellWidth; }

// Draws `text` with its first cell's top-left corner at (x, y) of a 320 x 200
// image in `ink`, each glyph with a one-pixel `outline` around it so that it
// reads over any picture; clipped to the image.
void draw_text(std::uint32_t* image, int x, int y, std::string_view text, std::uint32_t ink,
               std::uint32_t outline);

}  // namespace front
