// The mouse pointer that the menu screen and the option list draw
// themselves from "POINTER.PIC", instead of the mouse driver's cursor. The
// pointer's top-left pixel is the mouse position and the point of every
// hit test; the screen under it is saved before it is drawn and put back
// to remove it.
//
// Used by menu.cpp and option_list.cpp (through pick_loop.cpp).
#pragma once

#include <cstdint>

namespace zelbrock {

// A pointer block: width, height, at most 120 pixels.
inline constexpr int16_t kPointerBlockSize = 122;
inline constexpr int16_t kPointerMaxPixels = kPointerBlockSize - 2;

// Loads "POINTER.PIC" into the 122-byte block. A missing file leaves an
// empty 0 x 0 block: no pointer is drawn then, while the mouse still moves
// the highlight and chooses. A bigger picture is cut to the rows that fit.
void load_pointer(unsigned char* pointer);

// Saves the screen under the pointer at (mx, my) into `underpointer` (also
// a 122-byte block), without drawing the pointer.
void save_under_pointer(int16_t mx, int16_t my, const unsigned char* pointer,
                        unsigned char* underpointer);

// Saves the screen under the pointer at (mx, my), then draws the pointer
// there, its colour 0 transparent.
void show_pointer(int16_t mx, int16_t my, unsigned char* pointer, unsigned char* underpointer);

// Puts back the screen saved under the pointer at (mx, my); harmless when
// the pointer is not drawn, since the saved pixels are what is there.
void remove_pointer(int16_t mx, int16_t my, const unsigned char* pointer,
                    unsigned char* underpointer);

}  // namespace zelbrock
