// The text prompt: a black box with a white border in the middle of the
// screen, a question in it and the typed characters echoed on the line
// below, until Enter or Escape. Keyboard only; no cursor is drawn. The box
// stays on the screen afterwards.
//
// Called by the high-score check for the player's name ("What is Your
// Name?", 20) with the small font current. The text editor box is the
// other taketext (text_editor.hpp).
#pragma once

#include <cstdint>

namespace zelbrock {

// Asks `quote` and returns the typed text, at most length - 2 characters
// (and never more than 255), zero-terminated, in storage of the prompt's
// own that stays valid until the next call. Escape returns a null pointer:
// no text, whatever was typed. Keys typed before the call are discarded.
unsigned char* taketext(const char* quote, int16_t length);

}  // namespace zelbrock
