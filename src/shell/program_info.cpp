#include "shell/program_info.hpp"

namespace zelbrock {

pc::ProgramInfo program_info() {
  pc::ProgramInfo info;
  info.data_files = {"6x6.blf",    "scrib.blf",  "BLANK.PIC",  "CHUNK1.PIC", "CHUNK2.PIC",
                     "CHUNK3.PIC", "CHUNK4.PIC", "CHUNK5.PIC", "CHUNK6.PIC", "CHUNK7.PIC",
                     "CHUNK8.PIC", "backg1.pic", "backg2.pic", "backg3.pic", "POINTER.PIC"};
  info.controls =
      "In the game:\n"
      "  Left, Right        move the piece       (or move the mouse left, right)\n"
      "  Up, PgUp, x        turn it clockwise    (or the right mouse button)\n"
      "  Home, z            turn it the other way (or the left mouse button)\n"
      "  Down               drop it one row      (or move the mouse down)\n"
      "  Space, P, Alt+P    pause; any key goes on\n"
      "  Esc                end the game\n"
      "In the menus and boxes: the arrows and Enter, or the mouse (release over an\n"
      "option); n, a, o pick a style; Esc at the name prompt keeps the entry unnamed.\n\n";
  return info;
}

}  // namespace zelbrock
