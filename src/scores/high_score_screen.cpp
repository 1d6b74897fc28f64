#include "scores/high_score_screen.hpp"

#include <cmath>
#include <cstring>

#include "graphics/picture.hpp"
#include "graphics/polygon.hpp"
#include "graphics/primitives.hpp"
#include "machine/runtime.hpp"
#include "machine/services.hpp"
#include "media/font.hpp"
#include "scores/high_score_file.hpp"
#include "state/game_state.hpp"

namespace zelbrock {

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr int16_t kScreenLineLimit = 20;  // both lines of an entry, as shown

// Truncation toward zero, as a float is stored into an int.
int16_t to_int(double value) { return static_cast<int16_t>(static_cast<int32_t>(value)); }

void draw_panel(int16_t boxx1, int16_t boxy1, int16_t boxx2, int16_t boxy2) {
  erase(0, 0, 319, 199, 0, 0, backgpic[1]);
  erase(boxx1, boxy1, boxx2, boxy2, 0, 0, backgpic[0]);
  box(boxx1, boxy1, boxx2, boxy2, 24, 4);
  box(boxx1 + 1, boxy1 + 1, boxx2 - 1, boxy2 - 1, 20, 4);
  box(boxx1 + 2, boxy1 + 2, boxx2 - 2, boxy2 - 2, 28, 4);
}

void draw_entries() {
  FILE* hscr = fopen(kHighScoreFile, "r");
  if (hscr == nullptr) return;  // no table yet: an empty panel
  char name[kScreenLineLimit];
  char string[kScreenLineLimit];
  for (int16_t n = 0; n < kMaxHighScores && !feof(hscr); ++n) {
    if (read_table_line(hscr, name, kScreenLineLimit) == nullptr) break;
    if (read_table_line(hscr, string, kScreenLineLimit) == nullptr) break;
    // An over-long name in a file written by something else: 18 characters.
    if (std::strchr(name, '\n') == nullptr) name[kMaxNameLength] = '\0';
    const int16_t y = static_cast<int16_t>(100 + (n - 5) * yfontsize);
    drawtext(50, y, name, 15, 4);
    // The score line as read; its line feed counts in the width, so the
    // last digit ends one cell before x = 270.
    const auto width = static_cast<int16_t>(std::strlen(string) * xfontsize);
    drawtext(static_cast<int16_t>(270 - width), y, string, 15, 4);
  }
  fclose(hscr);
}

void draw_link(const float* x, const float* y, int16_t n, unsigned char colour) {
  int16_t drawx[4], drawy[4];
  link_triangle(x, y, n, drawx, drawy);
  polygon(drawx, drawy, 3, colour, 6);
}

void discard_keys() {
  while (kbhit()) getch();
}

void wait_for_buttons_up() {
  while (buttonpressed() != 0) {
  }
}
}  // namespace

void draw_high_score_table() {
  cls();
  const int16_t boxx1 = 40, boxx2 = 280;
  const auto boxy1 = static_cast<int16_t>(100 - 5 * yfontsize - 10);
  const auto boxy2 = static_cast<int16_t>(110 + 5 * yfontsize);
  draw_panel(boxx1, boxy1, boxx2, boxy2);
  draw_entries();
}

char start_figure(figuretype& figure) {
  figure.x = static_cast<float*>(malloc(numpoints * sizeof(float)));
  figure.y = static_cast<float*>(malloc(numpoints * sizeof(float)));
  figure.oldx = static_cast<float*>(malloc(numpoints * sizeof(float)));
  figure.oldy = static_cast<float*>(malloc(numpoints * sizeof(float)));
  if (!figure.x || !figure.y || !figure.oldx || !figure.oldy) {
    end_figure(figure);
    return 0;
  }
  const double step = std::sqrt(8.0);  // a link of chunksize along the diagonal
  for (int16_t n = 0; n < numpoints; ++n) {
    figure.x[n] = static_cast<float>(160 + n * step);
    figure.y[n] = static_cast<float>(100 + n * step);
  }
  figure.ang = 0;
  figure.ang2 = 0;
  return 1;
}

void end_figure(figuretype& figure) {
  free(figure.x);
  free(figure.y);
  free(figure.oldx);
  free(figure.oldy);
  figure.x = figure.y = figure.oldx = figure.oldy = nullptr;
}

void move_figure(figuretype& figure) {
  float* x = figure.x;
  float* y = figure.y;
  figure.oldx[0] = x[0];
  figure.oldy[0] = y[0];
  figure.ang = static_cast<float>(figure.ang + 0.1);
  if (figure.ang > kTwoPi) figure.ang = static_cast<float>(figure.ang - kTwoPi);
  figure.ang2 = static_cast<float>(figure.ang2 - 0.3);
  if (figure.ang2 < 0) figure.ang2 = static_cast<float>(figure.ang2 + kTwoPi);
  x[0] = static_cast<float>(160 + std::sin(double(figure.ang)) * (130 + 50 * std::cos(double(figure.ang2))));
  y[0] = static_cast<float>(100 + std::cos(double(figure.ang)) * (60 + 40 * std::cos(double(figure.ang2))));

  // Each point follows its predecessor as already moved in this frame.
  for (int16_t n = 1; n < numpoints; ++n) {
    figure.oldx[n] = x[n];
    figure.oldy[n] = y[n];
    const double dx = double(x[n]) - x[n - 1];
    const double dy = double(y[n]) - y[n - 1];
    // The square is truncated to a whole number first, so the links come
    // out slightly longer than chunksize; under one pixel apart, the point
    // stays where it is.
    const auto dist = static_cast<float>(std::sqrt(double(static_cast<int32_t>(dx * dx + dy * dy))));
    if (dist == 0) continue;
    const auto slope = static_cast<float>(chunksize / double(dist));
    x[n] = static_cast<float>(x[n - 1] + dx * slope);
    y[n] = static_cast<float>(y[n - 1] + dy * slope);
  }
}

void link_triangle(const float* x, const float* y, int16_t n, int16_t* drawx, int16_t* drawy) {
  const double px = x[n], py = y[n];
  const double qx = x[n - 1], qy = y[n - 1];
  drawx[0] = to_int(px + (qy - py) / 2);
  drawy[0] = to_int(py - (qx - px) / 2);
  drawx[1] = to_int(px - (qy - py) / 2);
  drawy[1] = to_int(py + (qx - px) / 2);
  drawx[2] = to_int(px + (px - qx) * 6);
  drawy[2] = to_int(py + (py - qy) * 6);
}

void show_high_scores() {
  draw_high_score_table();

  figuretype figure;
  if (start_figure(figure)) {
    wait_for_buttons_up();  // a click still held from the menu does not count
    discard_keys();         // nor does a key typed before the screen was there
    bool doneonce = false;
    // The first frame, too, waits for a fresh tick.
    uint16_t count = counter();
    while (buttonpressed() == 0 && !kbhit()) {
      while (counter() == count) {
      }
      count = counter();
      move_figure(figure);
      for (int16_t n = 1; n < numpoints; ++n) {
        if (doneonce) draw_link(figure.oldx, figure.oldy, n, kUnfigureColour);
        draw_link(figure.x, figure.y, n, kFigureColour);
      }
      doneonce = true;
    }
    end_figure(figure);
  }
  discard_keys();  // the key that ended the screen among them
  wait_for_buttons_up();
}

}  // namespace zelbrock
