#include "dialogs/pick_loop.hpp"

#include "machine/runtime.hpp"
#include "machine/services.hpp"

namespace zelbrock {

namespace {

constexpr int kEnter = 13;
constexpr int kUp = 72, kLeft = 75, kRight = 77, kDown = 80;

bool inside(const pickertype& p, int16_t n, int16_t x, int16_t y) {
  return p.x1[n] <= x && x <= p.x2[n] && p.y1[n] <= y && y <= p.y2[n];
}

void move_highlight(pickertype& p, int16_t n) {
  p.highlight(p, p.copt, false);
  p.copt = static_cast<signed char>(n);
  p.highlight(p, p.copt, true);
}

void hide(pickertype& p) { remove_pointer(p.mx, p.my, p.pointer, p.underpointer); }
void show(pickertype& p) { show_pointer(p.mx, p.my, p.pointer, p.underpointer); }

void read_position(pickertype& p) {
  p.mx = mousex();
  p.my = mousey();
}

bool position_changed(const pickertype& p) { return mousex() != p.mx || mousey() != p.my; }

// An arrow key: the highlight moves and the pointer stays hidden until the
// mouse moves again.
void step_highlight(pickertype& p, int delta) {
  hide(p);
  p.highlight(p, p.copt, false);
  int16_t next = int16_t(p.copt + delta);
  if (next < 0) next = int16_t(next + p.numoptions);
  next = int16_t(next % p.numoptions);
  p.copt = static_cast<signed char>(next);
  p.highlight(p, p.copt, true);
  save_under_pointer(p.mx, p.my, p.pointer, p.underpointer);
}

}  // namespace

char run_picker(pickertype& p) {
  bool fini = false;
  signed char option_chosen = -1;
  signed char returnval = 0;

  while (kbhit()) getch();
  p.copt = 0;
  p.highlight(p, p.copt, true);
  read_position(p);
  save_under_pointer(p.mx, p.my, p.pointer, p.underpointer);

  while (!fini) {
    // Hovering moves the highlight; the pointer first appears here.
    if (position_changed(p)) {
      hide(p);
      read_position(p);
      for (int16_t n = 0; n < p.numoptions; ++n)
        if (inside(p, n, p.mx, p.my) && n != p.copt) move_highlight(p, n);
      show(p);
    }

    // While a button is held the highlight follows the pointer; the option
    // under it on release is the choice. A button already down when the
    // menu opened counts too.
    option_chosen = -1;
    while (buttonpressed()) {
      if (position_changed(p)) {
        hide(p);
        read_position(p);
        show(p);
      }
      option_chosen = -1;
      for (int16_t n = 0; n < p.numoptions; ++n) {
        if (!inside(p, n, p.mx, p.my)) continue;
        if (n != p.copt) {
          hide(p);
          move_highlight(p, n);
          show(p);
        }
        option_chosen = static_cast<signed char>(n);
      }
    }
    if (option_chosen != -1) {
      returnval = option_chosen;
      fini = true;
    }

    // The keys are read in the same pass, so Enter typed during a click
    // has the last word.
    if (kbhit()) {
      int key = getch();
      if (key == kEnter) {
        returnval = p.copt;
        fini = true;
      } else if (key == 0) {
        int scan = getch();
        if (scan == kUp || scan == kLeft)
          step_highlight(p, -1);
        else if (scan == kRight || scan == kDown)
          step_highlight(p, +1);
      }
    }
  }

  hide(p);
  return returnval;
}

}  // namespace zelbrock
