// The button box: a raised box in the middle of the screen with a title
// line and a row of labelled buttons. A button is chosen by its hot key or
// by pressing a mouse button over it (the driver's own cursor, which the
// caller shows); the screen under the box is put back afterwards.
//
// Called by the settings screen to choose the game style. Its buttons are
// buttontype records (button_row.hpp), as the text editor box's are.
#pragma once

namespace zelbrock {

// Shows `title` above `numbuttons` buttons (at least 1) and waits for a
// choice; returns the chosen button's index, 0 for the leftmost. The
// variable arguments give each button, left to right, as its label
// (const char*) and its hot key (an int, of which the low byte counts;
// hot keys are case-sensitive). Keys typed before the call are not
// discarded. The box may be at most 255 pixels wide. When the heap has no
// room for the box, nothing is shown, nothing is read and the result is
// kNoButton.
inline constexpr unsigned char kNoButton = 255;
// (The count is passed as an int and taken as a char: the last named
// parameter before the variable arguments must be of a type that argument
// promotion leaves alone.)
unsigned char choose(const unsigned char* title, int numbuttons, ...);

}  // namespace zelbrock
