// The game's icon on its window (_NET_WM_ICON on X11), where task bars and
// docks show it: the picture of the installed desktop icons, a falling piece
// over a stack drawn from the cell pictures. zb_icons (tools/icons) draws it
// at build time into the program, so the window has it wherever the game
// runs from, installed or not.
#pragma once

#include <cstdint>

namespace front {

struct WindowIcon {
  int size;                    // size x size pixels
  const std::uint32_t* argb;   // 0xAARRGGBB, rows top down; the empty cells transparent
};

WindowIcon window_icon();

}  // namespace front
