// The menu screen: a full-screen menu over a tiled background, a title on
// a raised plate near the top and a column of raised option buttons in the
// middle. Arrow keys and Enter, or the mouse with a pointer drawn from
// "POINTER.PIC", pick one option; there is no way to cancel.
//
// Called by main()'s menu loop ("Zelbrock") and by the settings screen
// ("Settings"), with the menu font current. Every call reloads the pointer
// and redraws the whole screen; the menu, its highlight included, stays on
// the screen after the call.
#pragma once

#include <cstdint>

namespace zelbrock {

// Shows `title` and the `numoptions` option texts that follow as variable
// arguments (const char*, top to bottom) over `pic` tiled from (0, 0), and
// returns the chosen option's index, 0 for the first. At most 50 options
// are taken; with fewer than 1 nothing is shown and the result is 0.
// (The count is an int: the last named parameter before the variable
// arguments must be of a type that argument promotion leaves alone.)
char menuscreen(const char* title, unsigned char* pic, int numoptions, ...);

}  // namespace zelbrock
