/*
 * Builds, lays out, draws and hit-tests a dialog's row of buttons. The shared buttonboxtype goes
 * through make_buttons(), measure_button_box() and draw_button_box() in that order, with the
 * caller setting boxy1 and boxy2 before the drawing. Drawing also stores the button rectangles, so
 * button_at() has nothing to go by before it. free_buttons() ends the sequence, even after
 * make_buttons() has failed.
 */
#include "dialogs/button_row.hpp"

#include <cstring>

#include "dialogs/dialog_draw.hpp"
#include "graphics/primitives.hpp"
#include "machine/runtime.hpp"
#include "media/font.hpp"

namespace zelbrock {

namespace {

int16_t length_of(const char* text) { return int16_t(std::strlen(text)); }
const char* as_text(const unsigned char* text) { return reinterpret_cast<const char*>(text); }

}  // namespace

bool make_buttons(buttonboxtype& b, char numbuttons, va_list args) {
  b.numbuttons = numbuttons;
  b.button = static_cast<buttontype*>(malloc(sizeof(buttontype) * std::size_t(numbuttons)));
  if (!b.button) return false;
  bool memgood = true;
  for (int16_t i = 0; i < numbuttons; ++i) {
    const char* label = va_arg(args, const char*);
    b.button[i] = buttontype{};
    b.button[i].text = strdup(label);
    b.button[i].character = static_cast<signed char>(va_arg(args, int));
    // The loop goes on after a failed copy, so that each entry up to the count holds a heap copy
    // or null for free_buttons().
    if (!b.button[i].text) memgood = false;
  }
  return memgood;
}

void measure_button_box(buttonboxtype& b, const unsigned char* title) {
  const int16_t xf = xfontsize;
  // With 8-pixel cells, "Yes" and "No" need 8 + 32 + 24 = 64 pixels. A five-letter title needs 56,
  // so the box is 64 wide and spans x 128 to 191.
  b.buttonswidth = xf;
  for (int16_t i = 0; i < b.numbuttons; ++i)
    b.buttonswidth = int16_t(b.buttonswidth + (length_of(b.button[i].text) + 1) * xf);
  b.titlewidth = int16_t((length_of(as_text(title)) + 2) * xf);
  b.boxwidth = b.buttonswidth > b.titlewidth ? b.buttonswidth : b.titlewidth;
  b.boxx1 = int16_t(160 - b.boxwidth / 2);
  b.boxx2 = int16_t(b.boxx1 + b.boxwidth - 1);
}

void draw_button_box(buttonboxtype& b, const unsigned char* title) {
  const int16_t xf = xfontsize, yf = yfontsize;
  draw_raised(b.boxx1, b.boxy1, b.boxx2, b.boxy2, false);

  // Starts where the measured row starts: in that example x is 128, and "Yes" gets x1 = 134 and x2
  // = 162.
  int16_t x = int16_t(160 - b.buttonswidth / 2);
  for (int16_t i = 0; i < b.numbuttons; ++i) {
    buttontype& button = b.button[i];
    x = int16_t(x + xf);
    button.x1 = int16_t(x - 2);
    x = int16_t(x + length_of(button.text) * xf);
    button.x2 = int16_t(x + 2);
    button.y2 = int16_t(b.boxy2 - yf / 2 + 1);
    button.y1 = int16_t(button.y2 - yf - 2);
    draw_raised(button.x1, button.y1, button.x2, button.y2, true);
    drawtext(int16_t(button.x1 + 2), int16_t(button.y1 + 1), button.text, kWhite, kTransparent);
  }

  drawtext(int16_t(160 - b.titlewidth / 2 + xf), int16_t(b.boxy1 + yf / 2), as_text(title), kWhite,
           kTransparent);
}

// The key is compared as an unsigned byte with the signed hot key, so a
// hot key above 127 is never matched.
int16_t button_for_key(const buttonboxtype& b, unsigned char key) {
  for (int16_t i = 0; i < b.numbuttons; ++i)
    if (key == b.button[i].character) return i;
  return -1;
}

int16_t button_at(const buttonboxtype& b, int16_t x, int16_t y) {
  for (int16_t i = 0; i < b.numbuttons; ++i) {
    const buttontype& button = b.button[i];
    if (button.x1 <= x && x <= button.x2 && button.y1 <= y && y <= button.y2) return i;
  }
  return -1;
}

void free_buttons(buttonboxtype& b) {
  if (b.button) {
    // free() accepts the null text of a failed copy; clearing the table pointer below makes a
    // second call do nothing.
    for (int16_t i = 0; i < b.numbuttons; ++i) free(b.button[i].text);
    free(b.button);
  }
  b.button = nullptr;
}

}  // namespace zelbrock
