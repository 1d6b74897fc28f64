/*
 * Keeps the single pointer, null until set, to the current tap.
 */
#include "pc/input_tap.hpp"

namespace pc {

namespace {
InputTap* the_tap = nullptr;
}

InputTap* input_tap() { return the_tap; }

void set_input_tap(InputTap* tap) { the_tap = tap; }

}  // namespace pc
