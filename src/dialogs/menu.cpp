/*
 * Paints the whole menu once, then leaves the picking to run_picker(). menuscreen() fills a
 * pickertype with button rectangles and a highlight callback; the drawing and the picker's hit
 * tests use the same rectangles, so they cannot drift apart. The buttons have to be on the screen
 * before run_picker() starts, since it highlights the first one by adding to the pixels already
 * there.
 */
#include "dialogs/menu.hpp"

#include <cstdarg>

#include "dialogs/dialog_draw.hpp"
#include "dialogs/pick_loop.hpp"
#include "graphics/picture.hpp"
#include "graphics/primitives.hpp"
#include "media/font.hpp"

namespace zelbrock {

namespace {

constexpr unsigned char kPlateDark = 16, kPlateLight = 20, kPlateFace = 18;
constexpr unsigned char kButtonLight = 26, kButtonFace = 22;
constexpr unsigned char kOptionText = 43, kOptionShadow = 186;
constexpr int16_t kHighlight = 4;  // added to every pixel of the button

void draw_title(const char* title) {
  const int16_t w = text_width(title);
  const int16_t tx = int16_t(160 - w / 2), ty = 15, h = yfontsize;
  box(int16_t(tx - 24), int16_t(ty - 9), int16_t(tx + w + 25), int16_t(ty + h + 10), kPlateDark,
      kReplace);
  box(int16_t(tx - 26), int16_t(ty - 11), int16_t(tx + w + 23), int16_t(ty + h + 8), kPlateLight,
      kReplace);
  // The three plates are equal in size but offset: this last one leaves the light plate showing
  // only at the top and left, the dark one only at the bottom and right.
  box(int16_t(tx - 25), int16_t(ty - 10), int16_t(tx + w + 24), int16_t(ty + h + 9), kPlateFace,
      kReplace);
  drawtext(tx, ty, title, kWhite, kTransparent);
}

void place_option(pickertype& menu, int16_t n, const char* text) {
  const int16_t w = text_width(text), xf = xfontsize, yf = yfontsize;
  menu.x1[n] = int16_t(160 - w / 2 - xf / 2);
  menu.x2[n] = int16_t(menu.x1[n] + w + xf);
  // With 4 options and a font 8 pixels high, option 0 starts at 130 - 28 - 2 = 100 and ends at
  // 112; option 1 starts at 114. The count is halved as an integer.
  menu.y1[n] = int16_t(130 + (n - menu.numoptions / 2) * 1.75 * yf - yf / 3);
  menu.y2[n] = int16_t((menu.y1[n] + yf) + yf * 1.75 / 3.0);
}

// The corners (x1, y2) and (x2, y1) keep showing the background.
void draw_option(const pickertype& menu, int16_t n, const char* text) {
  const int16_t x1 = menu.x1[n], x2 = menu.x2[n], y1 = menu.y1[n], y2 = menu.y2[n];
  box(int16_t(x1 + 1), int16_t(y1 + 1), x2, y2, kDarkEdge, kReplace);
  box(x1, y1, int16_t(x2 - 1), int16_t(y2 - 1), kButtonLight, kReplace);
  box(int16_t(x1 + 1), int16_t(y1 + 1), int16_t(x2 - 1), int16_t(y2 - 1), kButtonFace, kReplace);
  const int16_t tx = int16_t(x1 + xfontsize / 2), ty = int16_t(y1 + yfontsize / 3);
  drawtext(int16_t(tx + 1), int16_t(ty + 1), text, kOptionShadow, kTransparent);
  drawtext(tx, ty, text, kOptionText, kTransparent);
}

// Lightens the whole button by four steps of the grey ramp; taking the
// four away again restores every pixel, text and shadow included.
void highlight_button(const pickertype& menu, int16_t n, bool on) {
  // Each highlight needs exactly one matching removal, and the drawn pointer has to be hidden
  // meanwhile, or its pixels would be changed too.
  box(menu.x1[n], menu.y1[n], menu.x2[n], menu.y2[n], on ? kHighlight : int16_t(-kHighlight), kAdd);
}

}  // namespace

char menuscreen(const char* title, unsigned char* pic, int numoptions, ...) {
  if (numoptions < 1) return 0;
  pickertype menu{};
  // Arguments past the limit are not read, which keeps option[] and the rectangles in bounds.
  menu.numoptions = numoptions < kMaxPickOptions ? numoptions : kMaxPickOptions;
  menu.highlight = highlight_button;
  load_pointer(menu.pointer);

  const char* option[kMaxPickOptions];
  va_list args;
  va_start(args, numoptions);
  for (int16_t n = 0; n < menu.numoptions; ++n) option[n] = va_arg(args, const char*);
  va_end(args);

  erase(0, 0, 319, 199, 0, 0, pic);
  draw_title(title);
  for (int16_t n = 0; n < menu.numoptions; ++n) {
    place_option(menu, n, option[n]);
    draw_option(menu, n, option[n]);
  }
  return run_picker(menu);
}

}  // namespace zelbrock
