#include "dialogs/button_box.hpp"

#include "dialogs/button_row.hpp"
#include "dialogs/dialog_draw.hpp"
#include "graphics/picture.hpp"
#include "machine/runtime.hpp"
#include "machine/services.hpp"
#include "media/font.hpp"

namespace zelbrock {

unsigned char choose(const unsigned char* title, int numbuttons, ...) {
  buttonboxtype b{};
  va_list args;
  va_start(args, numbuttons);
  bool memgood = make_buttons(b, char(numbuttons), args);
  va_end(args);

  unsigned char* underbox = nullptr;
  if (memgood) {
    measure_button_box(b, title);
    b.boxy1 = int16_t(100 - 2 * yfontsize);
    b.boxy2 = int16_t(b.boxy1 + 4 * yfontsize - 1);
    underbox = allocate_area(b.boxx1, b.boxy1, b.boxx2, b.boxy2);
    memgood = underbox != nullptr;
  }

  // Out of memory the box is not shown and no button is chosen: the caller
  // gets kNoButton and keeps what it had.
  unsigned char buttonused = kNoButton;
  if (memgood) {
    showmouse(0);
    get(b.boxx1, b.boxy1, b.boxx2, b.boxy2, underbox);
    draw_button_box(b, title);
    showmouse(1);

    // Keys typed earlier are not discarded: one may choose at once.
    bool fini = false;
    while (!fini) {
      if (kbhit()) {
        unsigned char keypressed = static_cast<unsigned char>(getch());
        if (keypressed == 0) {
          getch();  // an extended key: its scan code is ignored too
        } else if (int16_t n = button_for_key(b, keypressed); n >= 0) {
          buttonused = static_cast<unsigned char>(n);
          fini = true;
        }
      }
      // The press chooses; its release is not waited for.
      if (buttonpressed()) {
        int16_t x = mousex();
        int16_t y = mousey();
        if (int16_t n = button_at(b, x, y); n >= 0) {
          buttonused = static_cast<unsigned char>(n);
          fini = true;
        }
      }
    }

    showmouse(0);
    put(b.boxx1, b.boxy1, underbox, kReplace);
    showmouse(1);
  }

  free_buttons(b);
  free(underbox);
  return buttonused;
}

}  // namespace zelbrock
