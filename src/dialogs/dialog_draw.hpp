// What the dialogs share for drawing: the names of the draw modes and
// colours they use, text measured in the current font, the raised face,
// and the heap block that saves the screen under a box.
//
// Used by every dialog of this folder; not meant for callers outside it.
#pragma once

#include <cstdint>

namespace zelbrock {

// Draw modes as the dialogs use them (graphics/primitives.hpp has the table).
inline constexpr char kReplace = 0;      // box: fill; put: copy; text: whole cells
inline constexpr char kXor = 1;          // box: exclusive-or (the editor's cursor)
inline constexpr char kOutline = 4;      // box: its one-pixel border only
inline constexpr char kTransparent = 4;  // put: skip colour 0; text: set pixels only
inline constexpr char kAdd = 6;          // box: add to every pixel (the menu's highlight)

// Colours of the standard table: 16 to 31 are a grey ramp from black to white.
inline constexpr unsigned char kBlack = 0;
inline constexpr unsigned char kWhite = 15;
inline constexpr unsigned char kDarkEdge = 18;   // shadowed edge of a raised face
inline constexpr unsigned char kFace = 20;       // face of a box or button
inline constexpr unsigned char kLightEdge = 22;  // lit edge of a raised face

// Width in pixels of a text in the current font: characters x xfontsize.
int16_t text_width(const char* text);

// A raised face over (x1, y1)-(x2, y2): a one-pixel light edge at the top
// and left, a dark one at the bottom and right, a face of colour 20 inside.
// The corners top-right and bottom-left keep what was there. The two edges
// are drawn dark first or light first, as each dialog draws them.
void draw_raised(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool dark_edge_first);

// A heap picture block big enough to save the rectangle (x1, y1)-(x2, y2)
// with get(), or null when the heap has no room. Its size bytes start as
// 0 x 0, so that put() draws nothing should get() refuse the rectangle
// (wider or taller than 255 pixels). Release it with free().
unsigned char* allocate_area(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

}  // namespace zelbrock
