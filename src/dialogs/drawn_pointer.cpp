#include "dialogs/drawn_pointer.hpp"

#include <cstring>

#include "dialogs/dialog_draw.hpp"
#include "graphics/picture.hpp"
#include "media/picture_file.hpp"

namespace zelbrock {

namespace {

bool is_empty(const unsigned char* pointer) { return pointer[0] == 0 || pointer[1] == 0; }

}  // namespace

void load_pointer(unsigned char* pointer) {
  // The block starts empty, so a missing file draws no pointer. A picture
  // too big for the block would make get() and put() run past both blocks:
  // loadpic() keeps only the rows that fit, and whatever still claims more
  // than the block holds counts as no pointer.
  std::memset(pointer, 0, kPointerBlockSize);
  loadpic(pointer, kPointerBlockSize, "POINTER.PIC");
  if (pointer[0] * pointer[1] > kPointerMaxPixels) std::memset(pointer, 0, kPointerBlockSize);
}

void save_under_pointer(int16_t mx, int16_t my, const unsigned char* pointer,
                        unsigned char* underpointer) {
  if (is_empty(pointer)) return;
  get(mx, my, int16_t(mx + pointer[0] - 1), int16_t(my + pointer[1] - 1), underpointer);
}

void show_pointer(int16_t mx, int16_t my, unsigned char* pointer, unsigned char* underpointer) {
  if (is_empty(pointer)) return;
  save_under_pointer(mx, my, pointer, underpointer);
  put(mx, my, pointer, kTransparent);
}

void remove_pointer(int16_t mx, int16_t my, const unsigned char* pointer,
                    unsigned char* underpointer) {
  if (is_empty(pointer)) return;
  put(mx, my, underpointer, kReplace);
}

}  // namespace zelbrock
