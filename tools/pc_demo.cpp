// pc-demo: a test card for the virtual PC's fronts. Sets mode 19 and shows
// the 256 colours, a grid, a one-pixel checkerboard (to judge the scaling), a
// bar moving with the clock tick, the codes of the keys read, and the mouse:
// position, buttons, summed motion and a marker on a small map, with the
// driver's cursor shown. Esc restores text mode and ends it.
//
// Its main loop polls as a game's wait loop does: kbhit, the motion counters,
// the buttons, the pointer and the tick, each pass. bench/window_cpu.sh
// measures the window front's host CPU share on it.
//
//   pc-demo [--no-mouse]                     in a window
//   pc-demo-headless [options] SCRIPT        on an input script
#include <cstdint>
#include <cstring>

#include "launch/boot.hpp"
#include "machine/runtime.hpp"
#include "machine/services.hpp"

namespace zelbrock {

namespace {

constexpr int kWidth = 320, kHeight = 200;

unsigned char* screen() { return frame_buffer(); }

void fill(int x1, int y1, int x2, int y2, unsigned char colour) {
  for (int y = y1; y <= y2; ++y) std::memset(screen() + y * kWidth + x1, colour, std::size_t(x2 - x1 + 1));
}

void frame(int x1, int y1, int x2, int y2, unsigned char colour) {
  fill(x1, y1, x2, y1, colour);
  fill(x1, y2, x2, y2, colour);
  fill(x1, y1, x1, y2, colour);
  fill(x2, y1, x2, y2, colour);
}

// Digits 0..9 and A..F, then '-', 3 x 5 pixels, one row per 3 bits.
constexpr std::uint16_t kGlyphs[17] = {
    0b111'101'101'101'111, 0b010'110'010'010'111, 0b111'001'111'100'111, 0b111'001'111'001'111,
    0b101'101'111'001'001, 0b111'100'111'001'111, 0b111'100'111'101'111, 0b111'001'001'001'001,
    0b111'101'111'101'111, 0b111'101'111'001'111, 0b010'101'111'101'101, 0b110'101'110'101'110,
    0b011'100'100'100'011, 0b110'101'101'101'110, 0b111'100'110'100'111, 0b111'100'110'100'100,
    0b000'000'111'000'000};
constexpr int kMinus = 16;
constexpr int kScale = 2;                       // each glyph pixel is 2 x 2
constexpr int kCell = 4 * kScale;               // glyph advance
constexpr int kGlyphHeight = 5 * kScale;

void glyph(int x, int y, int which, unsigned char ink, unsigned char paper) {
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 3; ++col) {
      bool on = kGlyphs[which] >> (14 - row * 3 - col) & 1;
      fill(x + col * kScale, y + row * kScale, x + col * kScale + kScale - 1,
           y + row * kScale + kScale - 1, on ? ink : paper);
    }
  fill(x + 3 * kScale, y, x + kCell - 1, y + kGlyphHeight - 1, paper);  // the gap after it
}

// `value` in `digits` places of `base`, with a sign place when `sign`.
void number(int x, int y, std::int32_t value, int base, int digits, bool sign,
            unsigned char ink, unsigned char paper) {
  if (sign) {
    glyph(x, y, value < 0 ? kMinus : 0, value < 0 ? ink : paper, paper);
    x += kCell;
  }
  std::uint32_t v = std::uint32_t(value < 0 ? -value : value);
  for (int i = digits - 1; i >= 0; --i, v /= std::uint32_t(base))
    glyph(x + i * kCell, y, int(v % std::uint32_t(base)), ink, paper);
}

// --- the card -------------------------------------------------------------------

constexpr int kBarTop = 104, kBarBottom = 115, kBarLeft = 4, kBarRight = 315, kBarWidth = 12;
constexpr int kKeysTop = 122, kKeyCount = 12, kKeyStep = 3 * kCell;
constexpr int kMapLeft = 4, kMapTop = 150, kMapWidth = 66, kMapHeight = 42;  // screen / 5
constexpr int kInfoLeft = 80, kInfoTop = 150;
constexpr int kButtonsLeft = 250;

void draw_card() {
  fill(0, 0, kWidth - 1, kHeight - 1, 0);
  frame(0, 0, kWidth - 1, kHeight - 1, 15);  // the screen's edge pixels
  // The 256 colours, 16 by 16, each 10 x 6.
  for (int c = 0; c < 256; ++c) {
    int x = 4 + (c % 16) * 10, y = 4 + (c / 16) * 6;
    fill(x, y, x + 9, y + 5, static_cast<unsigned char>(c));
  }
  // A grid every 4 pixels, and a one-pixel checkerboard.
  fill(168, 4, 315, 51, 0);
  for (int x = 168; x <= 315; x += 4) fill(x, 4, x, 51, 7);
  for (int y = 4; y <= 51; y += 4) fill(168, y, 315, y, 7);
  for (int y = 56; y <= 99; ++y)
    for (int x = 168; x <= 315; ++x) screen()[y * kWidth + x] = ((x + y) & 1) ? 15 : 0;
  fill(kBarLeft, kBarTop, kBarRight, kBarBottom, 8);
  frame(kMapLeft, kMapTop, kMapLeft + kMapWidth - 1, kMapTop + kMapHeight - 1, 7);
}

void draw_bar(int position) {
  fill(kBarLeft, kBarTop, kBarRight, kBarBottom, 8);
  fill(kBarLeft + position, kBarTop, kBarLeft + position + kBarWidth - 1, kBarBottom, 44);
}

struct Key {
  int code = -1;
  bool extended = false;  // the scan code after a 0
};

void draw_keys(const Key (&keys)[kKeyCount]) {
  for (int i = 0; i < kKeyCount; ++i) {
    int x = 4 + i * kKeyStep;
    if (keys[i].code < 0) fill(x, kKeysTop, x + 2 * kCell - 1, kKeysTop + kGlyphHeight - 1, 0);
    else number(x, kKeysTop, keys[i].code, 16, 2, false, keys[i].extended ? 14 : 15, 0);
  }
}

struct MouseView {
  int x = -1, y = -1, buttons = -1;
  std::int32_t sum_dx = 0, sum_dy = 0;
  bool operator==(const MouseView&) const = default;
};

void draw_mouse(const MouseView& m, const MouseView& before) {
  if (m.x != before.x || m.y != before.y) {
    fill(kMapLeft + 1, kMapTop + 1, kMapLeft + kMapWidth - 2, kMapTop + kMapHeight - 2, 0);
    int mx = kMapLeft + 1 + m.x / 5, my = kMapTop + 1 + m.y / 5;
    fill(mx, my, mx + 1, my + 1, 12);
    number(kInfoLeft, kInfoTop, m.x, 10, 3, false, 15, 0);
    number(kInfoLeft + 4 * kCell, kInfoTop, m.y, 10, 3, false, 15, 0);
  }
  if (m.sum_dx != before.sum_dx || m.sum_dy != before.sum_dy) {
    number(kInfoLeft, kInfoTop + 20, m.sum_dx, 10, 5, true, 10, 0);
    number(kInfoLeft + 7 * kCell, kInfoTop + 20, m.sum_dy, 10, 5, true, 10, 0);
  }
  if (m.buttons != before.buttons) {
    const unsigned char lit[3] = {40, 48, 32};  // left, right, middle
    for (int b = 0; b < 3; ++b) {
      int x = kButtonsLeft + b * 22;
      fill(x, kInfoTop, x + 17, kInfoTop + 17, (m.buttons >> b & 1) ? lit[b] : 8);
    }
  }
}

}  // namespace

void pc_demo() {
  initscrn(19);
  if (csmode() != 19) {
    printf("pc-demo: no display for mode 19\n");
    return;
  }
  draw_card();
  showmouse(1);

  Key keys[kKeyCount];
  bool after_zero = false;
  MouseView shown{-1, -1, -1, -1, -1};  // nothing shown yet: draw it all
  MouseView now;
  std::uint16_t last_tick = counter();
  draw_bar(0);
  for (;;) {
    if (kbhit()) {
      int c = getch();
      if (c == 27 && !after_zero) break;
      for (int i = 0; i + 1 < kKeyCount; ++i) keys[i] = keys[i + 1];
      keys[kKeyCount - 1] = {c, after_zero};
      after_zero = !after_zero && c == 0;
      draw_keys(keys);
    }
    readmousediff();
    now.sum_dx += mousediff.deltax;
    now.sum_dy += mousediff.deltay;
    now.buttons = buttonpressed() & 7;
    now.x = mousex();
    now.y = mousey();
    if (!(now == shown)) {
      draw_mouse(now, shown);
      shown = now;
    }
    std::uint16_t tick = counter();
    if (tick != last_tick) {
      last_tick = tick;
      draw_bar(int(tick * 3u % unsigned(kBarRight - kBarLeft + 1 - kBarWidth)));
    }
  }
  showmouse(0);
  initscrn(3);
}

}  // namespace zelbrock

int main(int argc, char** argv) {
#ifdef ZELBROCK_DEMO_WINDOW
  return launch::run_window(argc, argv, &zelbrock::pc_demo);
#else
  return launch::run_headless(argc, argv, &zelbrock::pc_demo);
#endif
}
