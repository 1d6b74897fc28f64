#include "dialogs/option_list.hpp"

#include <cstdarg>

#include "dialogs/dialog_draw.hpp"
#include "dialogs/pick_loop.hpp"
#include "graphics/picture.hpp"
#include "graphics/primitives.hpp"
#include "media/font.hpp"

namespace zelbrock {

namespace {

constexpr unsigned char kHighlightColour = 14;
constexpr int16_t kGap = 10;  // columns from one picture to the next, and the panel's margin

// An outline one pixel around the picture; removing it draws the panel's
// colour there, so the picture itself is never touched.
void outline_picture(const pickertype& list, int16_t n, bool on) {
  box(int16_t(list.x1[n] - 1), int16_t(list.y1[n] - 1), int16_t(list.x2[n] + 1),
      int16_t(list.y2[n] + 1), on ? kHighlightColour : kFace, kOutline);
}

}  // namespace

char choice(const char* title, int numoptions, ...) {
  if (numoptions < 1) return 0;
  pickertype list{};
  list.numoptions = numoptions < kMaxPickOptions ? numoptions : kMaxPickOptions;
  list.highlight = outline_picture;

  unsigned char* option[kMaxPickOptions];
  va_list args;
  va_start(args, numoptions);
  for (int16_t n = 0; n < list.numoptions; ++n) option[n] = va_arg(args, unsigned char*);
  va_end(args);
  load_pointer(list.pointer);

  const int16_t yf = yfontsize;
  const int16_t w = text_width(title);
  const int16_t tx = int16_t(160 - w / 2), ty = int16_t(100 - 2 * yf);

  // One row, centred on x = 160 with each width halved on its own, and each
  // picture centred on the same line.
  int16_t x = 160;
  for (int16_t n = 0; n < list.numoptions; ++n) x = int16_t(x - (option[n][0] + kGap) / 2);
  for (int16_t n = 0; n < list.numoptions; ++n) {
    const int16_t pw = option[n][0], ph = option[n][1];
    list.x1[n] = x;
    list.x2[n] = int16_t(x + pw - 1);
    list.y1[n] = int16_t(100 - ph / 2 + 2 * yf);
    list.y2[n] = int16_t(list.y1[n] + ph - 1);
    x = int16_t(list.x2[n] + kGap);
  }

  // The panel: around the title, widened to reach 10 pixels past every
  // picture.
  int16_t bx1 = int16_t(tx - kGap), bx2 = int16_t(tx + w + kGap);
  int16_t by1 = int16_t(ty - kGap), by2 = int16_t(ty + yf);
  for (int16_t n = 0; n < list.numoptions; ++n) {
    if (list.x1[n] - kGap < bx1) bx1 = int16_t(list.x1[n] - kGap);
    if (list.x2[n] + kGap > bx2) bx2 = int16_t(list.x2[n] + kGap);
    if (list.y1[n] - kGap < by1) by1 = int16_t(list.y1[n] - kGap);
    if (list.y2[n] + kGap > by2) by2 = int16_t(list.y2[n] + kGap);
  }
  box(int16_t(bx1 - 1), int16_t(by1 - 1), bx2, by2, kLightEdge, kOutline);
  box(bx1, by1, int16_t(bx2 + 1), int16_t(by2 + 1), kDarkEdge, kOutline);
  box(bx1, by1, bx2, by2, kFace, kReplace);

  drawtext(tx, ty, title, kWhite, kTransparent);
  for (int16_t n = 0; n < list.numoptions; ++n) put(list.x1[n], list.y1[n], option[n], kReplace);

  return run_picker(list);
}

}  // namespace zelbrock
