// The value adjuster: a small raised box with a title and a sunken number
// field in which an integer is stepped between two limits, wrapping at
// both ends, by the arrow keys or by moving the mouse (no pointer: only its
// motion counts). Enter, Space or a mouse click keeps the value, Escape
// leaves it as it was; the screen under the box is put back.
//
// Called by the settings screen for the starting level, with the menu font
// current.
#pragma once

#include <cstdint>

namespace zelbrock {

// Edits *value within min..max (exchanged first when min > max). *value is
// written only when the user accepts; while a mouse button is held, each
// step is stored at once. A click still held from the screen before is
// waited out first. When the heap has no room to save the screen under the
// box, nothing is shown and *value stays.
void adjust_value(const char* title, int16_t* value, int16_t min, int16_t max);

}  // namespace zelbrock
