// The text editor box: a raised box with a title, a one-line field that
// scrolls sideways over a text of up to 1023 characters, and an optional
// row of buttons. Home, End, Left, Right, Insert (insert or overwrite),
// Delete and Backspace edit; Enter, a button's hot key or a mouse press on
// a button ends it. The screen under the box is put back afterwards. No
// caller in the game.
//
// The other taketext, the plain text prompt, is in text_prompt.hpp.
#pragma once

#include <cstdint>

namespace zelbrock {

inline constexpr int16_t maxstringlength = 1024;  // the text and its zero

// Edits a text, starting empty and in insert mode, and returns it,
// zero-terminated, in storage of the editor's own that stays valid until
// the next call. *buttonused receives the index of the button that ended
// the box, 0 also for Enter. The variable arguments give `numbuttons`
// buttons (0 or more), as for choose(): a label (const char*) and a hot key
// (int) each; a hot key cannot be typed into the text. The box may be at
// most 255 pixels wide.
//
// The mouse driver's cursor should be hidden on entry: the screen under the
// box is saved without hiding it. It is shown while editing and hidden on
// return. When the heap has no room for the box, nothing is shown, and the
// result is the empty text with *buttonused 0. When there is room for the
// box but not for its visible line, the box is drawn and at once put back,
// and the result is the empty text with *buttonused not written.
// (The count is an int taken as a char, as for choose.)
unsigned char* taketext(const unsigned char* title, char* buttonused, int numbuttons, ...);

}  // namespace zelbrock
