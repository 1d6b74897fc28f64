#include "shell/program_info.hpp"

#include "media/font.hpp"

namespace zelbrock {

pc::ProgramInfo program_info() {
  pc::ProgramInfo info;
  info.data_files = {"6x6.blf",    "scrib.blf",  "BLANK.PIC",  "CHUNK1.PIC", "CHUNK2.PIC",
                     "CHUNK3.PIC", "CHUNK4.PIC", "CHUNK5.PIC", "CHUNK6.PIC", "CHUNK7.PIC",
                     "CHUNK8.PIC", "backg1.pic", "backg2.pic", "backg3.pic", "POINTER.PIC"};
  info.controls =
      "Controls in the game (keyboard, or mouse):\n"
      "  Left, Right        move the piece         (move the mouse left, right)\n"
      "  Up, PgUp, x        turn it clockwise      (right button)\n"
      "  Home, z            turn it the other way  (left button)\n"
      "  Down               drop it one row        (move the mouse down)\n"
      "  Space, P, Alt+P    pause; any key goes on\n"
      "  Esc                end the game\n"
      "In the menus and boxes: the arrows and Enter, or click (release over an option\n"
      "in the menus); n, a, o choose a style; Esc at the name prompt keeps the entry\n"
      "with an empty name; on the high-score screen any key or button goes back.\n\n";
  // The font slots are the only long-lived pointers into the heap; a
  // program loaded afresh finds them empty.
  info.heap_released = [] {
    font = font2 = nullptr;
    xfontsize = yfontsize = xfontsize2 = yfontsize2 = 0;
  };
  return info;
}

}  // namespace zelbrock
