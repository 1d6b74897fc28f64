// The image the window front presents: the mode-13h screen through the DAC
// as 32-bit colour, with the mouse driver's cursor laid over it. The cursor
// exists only in this image, as the driver's cursor exists only on the
// monitor for the program: video memory never holds it.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "pc/vga.hpp"

namespace front {

// A set of the screen's rows (those that changed, those to draw).
using ScreenRows = std::bitset<pc::kScreenHeight>;

// 0xAARRGGBB of each DAC entry, the 6-bit values widened to 8 bits.
using ColourTable = std::array<std::uint32_t, 256>;
ColourTable argb_colours(const pc::DacTable& dac);

// Screen rows [first, first + count) of 320 x 200 colour numbers into the
// same rows of a 320 x 200 image.
void convert_rows(const std::uint8_t* pixels, const ColourTable& colours, std::uint32_t* out,
                  int first, int count);
inline void convert_screen(const std::uint8_t* pixels, const ColourTable& colours,
                           std::uint32_t* out) {
  convert_rows(pixels, colours, out, 0, pc::kScreenHeight);
}

// The driver's arrow with its tip on screen pixel (x, y), white with a
// black edge, clipped to the 320 x 200 image. It spans kCursorHeight rows.
inline constexpr int kCursorHeight = 17;
void draw_mouse_cursor(std::uint32_t* image, int x, int y);

}  // namespace front
