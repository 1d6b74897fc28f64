#include "dialogs/value_adjuster.hpp"

#include <utility>

#include "dialogs/dialog_draw.hpp"
#include "graphics/picture.hpp"
#include "graphics/primitives.hpp"
#include "machine/runtime.hpp"
#include "machine/services.hpp"
#include "media/font.hpp"

namespace zelbrock {

namespace {

constexpr int kEnter = 13, kSpace = 32, kEscape = 27;
constexpr int kUp = 72, kLeft = 75, kRight = 77, kDown = 80;
// Mickeys of motion, summed, that make one step.
constexpr int16_t kThreshold = 10;

struct adjustertype {
  int16_t val;
  int16_t min, max;
  int16_t nx1, ny1, nx2, ny2;  // the number area: six cells by one
};

void show_value(const adjustertype& a) {
  char junk[7];
  itoa(a.val, junk, 10);
  drawtext(a.nx1, a.ny1, junk, kWhite, kReplace);
}

void clear_field(const adjustertype& a) {
  box(int16_t(a.nx1 - 2), int16_t(a.ny1 - 2), int16_t(a.nx2 + 2), int16_t(a.ny2 + 2), kBlack,
      kReplace);
}

// Steps wrap around at both ends; a value outside the limits on entry
// moves by one, or wraps, from where it is.
void step_up(adjustertype& a) {
  clear_field(a);
  a.val = int16_t(a.val + 1);
  if (a.val > a.max) a.val = a.min;
  show_value(a);
}

void step_down(adjustertype& a) {
  clear_field(a);
  a.val = int16_t(a.val - 1);
  if (a.val < a.min) a.val = a.max;
  show_value(a);
}

}  // namespace

void adjust_value(const char* title, int16_t* value, int16_t min, int16_t max) {
  const int16_t xf = xfontsize, yf = yfontsize;
  const int16_t l = text_width(title);
  const int16_t tx = int16_t(160 - l / 2), ty = int16_t(100 - 2 * yf);
  int16_t bx1 = int16_t(tx - xf / 2), bx2 = int16_t(tx + l + xf / 2);
  const int16_t by1 = int16_t(ty - 2), by2 = int16_t(by1 + 3 * yf);

  adjustertype a{};
  a.nx1 = int16_t((bx1 + bx2) / 2 - 3 * xf);
  a.nx2 = int16_t(a.nx1 + 6 * xf);
  a.ny1 = int16_t(ty + yf + 4);
  a.ny2 = int16_t(a.ny1 + yf);
  if (a.nx1 < bx1) bx1 = int16_t(a.nx1 - xf / 2);
  if (a.nx2 > bx2) bx2 = int16_t(a.nx2 + xf / 2);
  if (min > max) std::swap(min, max);
  a.min = min;
  a.max = max;
  a.val = *value;

  unsigned char* underbox = allocate_area(bx1, by1, bx2, by2);
  if (!underbox) return;
  get(bx1, by1, bx2, by2, underbox);

  draw_raised(bx1, by1, bx2, by2, true);
  drawtext(tx, ty, title, kWhite, kTransparent);
  // The sunken field is not kept inside the box: with a font under 9
  // pixels high its bottom edge falls below the box, and its sides can
  // pass the box's sides. Those pixels are outside the saved area and stay
  // on the screen afterwards.
  box(int16_t(a.nx1 - 3), int16_t(a.ny1 - 3), int16_t(a.nx2 + 2), int16_t(a.ny2 + 2), kDarkEdge,
      kOutline);
  box(int16_t(a.nx1 - 2), int16_t(a.ny1 - 2), int16_t(a.nx2 + 3), int16_t(a.ny2 + 3), kLightEdge,
      kOutline);
  clear_field(a);
  show_value(a);

  while (buttonpressed()) {
  }

  int16_t mdx = 0, mdy = 0;
  bool fini = false;
  while (!fini) {
    // One step at most per pass: motion past the threshold is dropped.
    // Right or up wins over left or down.
    do {
      readmousediff();
      mdx = int16_t(mdx + mousediff.deltax);
      mdy = int16_t(mdy + mousediff.deltay);
      if (mdx > kThreshold || mdy < -kThreshold) {
        mdx = mdy = 0;
        step_up(a);
      } else if (mdx < -kThreshold || mdy > kThreshold) {
        mdx = mdy = 0;
        step_down(a);
      }
      if (buttonpressed()) {
        *value = a.val;
        fini = true;
      }
    } while (buttonpressed());

    if (kbhit()) {
      int key = getch();
      if (key == kEnter || key == kSpace) {
        *value = a.val;
        fini = true;
      } else if (key == kEscape) {
        fini = true;
      } else if (key == 0) {
        int scan = getch();
        if (scan == kUp || scan == kRight)
          step_up(a);
        else if (scan == kLeft || scan == kDown)
          step_down(a);
      }
    }
  }

  put(bx1, by1, underbox, kReplace);
  free(underbox);
}

}  // namespace zelbrock
