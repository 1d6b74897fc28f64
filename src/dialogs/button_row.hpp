// The raised box with a title and a row of buttons that the button box and
// the text editor box share: the button record, the button table made from
// the variable arguments, the horizontal layout, and the drawing.
//
// Used by choose() and by the editor's taketext().
#pragma once

#include <cstdarg>
#include <cstdint>

namespace zelbrock {

// One button of a dialog.
struct buttontype {
  char* text;             // the label, a heap copy owned by the dialog
  signed char character;  // the hot key: the key code that chooses it
  int16_t x1;             // the rectangle on screen, both corners included
  int16_t x2;
  int16_t y1;
  int16_t y2;
};

struct buttonboxtype {
  buttontype* button;  // heap table, or null
  char numbuttons;
  int16_t buttonswidth, titlewidth, boxwidth;
  int16_t boxx1, boxx2, boxy1, boxy2;  // the box, both corners included
};

// Takes the heap table of `numbuttons` buttons and fills it from `args`:
// for each button a label (const char*), copied to the heap, and a hot key
// (int). False when the table or a label copy could not be allocated; what
// was allocated is in `box` for free_buttons() to release either way.
bool make_buttons(buttonboxtype& box, char numbuttons, va_list args);

// The widths and the box's left and right edges, centred on x = 160: the
// buttons side by side with a cell's gap around each, or the title with a
// cell to either side, whichever is wider.
void measure_button_box(buttonboxtype& box, const unsigned char* title);

// Draws the raised box (boxy1 and boxy2 set by the caller), the buttons
// along its bottom, setting their rectangles, and the title near its top.
void draw_button_box(buttonboxtype& box, const unsigned char* title);

// The first button (leftmost) whose hot key is `key`, or -1.
int16_t button_for_key(const buttonboxtype& box, unsigned char key);

// The first button whose rectangle holds (x, y), or -1.
int16_t button_at(const buttonboxtype& box, int16_t x, int16_t y);

// Releases the label copies that were made and the table.
void free_buttons(buttonboxtype& box);

}  // namespace zelbrock
