// The option list: pictures side by side on a raised panel under a title,
// picked as in the menu screen, with the arrow keys and Enter or with the
// mouse and the pointer drawn from "POINTER.PIC". There is no way to
// cancel. Nothing under the panel is saved: the panel, the title and the
// pictures, the chosen one outlined, stay on the screen. No caller in the
// game.
#pragma once

#include <cstdint>

namespace zelbrock {

// Shows `title` over the `numoptions` pictures that follow as variable
// arguments (unsigned char* picture blocks, left to right), each centred on
// the line y = 100 + 2 x yfontsize, and returns the index of the chosen
// one, 0 for the leftmost. At most 50 pictures are taken; with fewer than 1
// nothing is shown and the result is 0.
// (The count is an int, as for menuscreen.)
char choice(const char* title, int numoptions, ...);

}  // namespace zelbrock
