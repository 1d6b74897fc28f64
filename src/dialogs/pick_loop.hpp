// The interaction that the menu screen and the option list share: a set of
// option rectangles, a highlight that follows the arrow keys and the
// mouse, the drawn pointer, and a choice made by Enter or by releasing a
// mouse button over an option. There is no way to cancel.
//
// Used by menuscreen() and choice() once they have drawn their options.
#pragma once

#include <cstdint>

#include "dialogs/drawn_pointer.hpp"

namespace zelbrock {

inline constexpr int16_t kMaxPickOptions = 50;

struct pickertype {
  int16_t numoptions;  // 1 to 50
  // Each option's rectangle, both corners included: the hit test.
  int16_t x1[kMaxPickOptions], x2[kMaxPickOptions];
  int16_t y1[kMaxPickOptions], y2[kMaxPickOptions];
  unsigned char pointer[kPointerBlockSize];       // from load_pointer()
  unsigned char underpointer[kPointerBlockSize];  // the screen under it
  int16_t mx, my;                                 // the pointer's position
  signed char copt;                               // the highlighted option
  // Draws (on) or removes (off) the highlight of option n, restoring the
  // option's pixels exactly when removing.
  void (*highlight)(const pickertype& picker, int16_t n, bool on);
};

// Discards the keys already waiting, highlights option 0, saves the screen
// under the (still hidden) pointer, then runs until an option is chosen and
// returns its index. The highlight stays; the pointer is removed.
char run_picker(pickertype& picker);

}  // namespace zelbrock
