// zb_asset_sheets GAMEDIR OUTDIR
//
// Draws the built data files of GAMEDIR into PNG sheets in OUTDIR, on the
// headless virtual PC in mode 19 with the default colours, so that the
// sheets show exactly what the game shows: both fonts enlarged 3 times with
// samples at their real size, every picture enlarged 4 times, and each
// background tiled over a screen with a glow frame, menu buttons and the
// pointer on top. Run by the target docs-sheets (docs/assets.md).
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/picture.hpp"
#include "graphics/primitives.hpp"
#include "media/font.hpp"
#include "media/picture_file.hpp"
#include "pc/bios.hpp"
#include "pc/machine.hpp"
#include "session/headless.hpp"
#include "session/png.hpp"

namespace zb = zelbrock;

namespace {

std::string game_dir, out_dir;
int failures = 0;

unsigned char chunk[9][44];
unsigned char pointer[122];
unsigned char backg[3][3002];

int16_t i16(int v) { return static_cast<int16_t>(v); }

std::string in_game(const std::string& name) { return game_dir + "/" + name; }

void snap(const std::string& name) {
  const std::string path = out_dir + "/" + name;
  if (!session::write_screen_png(path)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    ++failures;
  }
}

// The fonts as main() leaves them: the menu font current, the small one
// second. Then every picture.
void load_everything() {
  if (!zb::load_font(in_game("6x6.blf").c_str())) ++failures;
  zb::toggle_fonts();
  if (!zb::load_font(in_game("scrib.blf").c_str())) ++failures;
  static const char* const cells[9] = {"BLANK.PIC",  "CHUNK1.PIC", "CHUNK2.PIC",
                                       "CHUNK3.PIC", "CHUNK4.PIC", "CHUNK5.PIC",
                                       "CHUNK6.PIC", "CHUNK7.PIC", "CHUNK8.PIC"};
  for (int i = 0; i < 9; ++i) zb::loadpic(chunk[i], 44, in_game(cells[i]).c_str());
  zb::loadpic(pointer, 122, in_game("POINTER.PIC").c_str());
  static const char* const backgrounds[3] = {"backg1.pic", "backg2.pic", "backg3.pic"};
  for (int i = 0; i < 3; ++i) zb::loadpic(backg[i], 3002, in_game(backgrounds[i]).c_str());
}

// A block of scale x scale screen pixels for each pixel of a w x h image.
template <class PixelAt>
void draw_enlarged(int x, int y, int w, int h, int scale, PixelAt pixel_at) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      zb::box(i16(x + i * scale), i16(y + j * scale), i16(x + i * scale + scale - 1),
              i16(y + j * scale + scale - 1), pixel_at(i, j), 0);
}

void draw_big_picture(int x, int y, const unsigned char* pic, int scale) {
  const int w = pic[0];
  draw_enlarged(x, y, w, pic[1], scale, [&](int i, int j) { return pic[2 + j * w + i]; });
}

// Glyphs first..last of the current font, enlarged 3 times, in rows across
// the screen from y, each on a dark cell so that its extent shows. Returns
// the row below the table.
int glyph_table(int first, int last, int y) {
  const int scale = 3;
  const int pitch_x = zb::xfontsize * scale + 2, pitch_y = zb::yfontsize * scale + 2;
  const int per_row = 318 / pitch_x;
  for (int c = first; c <= last; ++c) {
    const unsigned char* glyph = zb::font[c];
    const int n = c - first;
    draw_enlarged(2 + (n % per_row) * pitch_x, y + (n / per_row) * pitch_y, glyph[0], glyph[1],
                  scale, [&](int i, int j) { return glyph[2 + j * glyph[0] + i] ? 31 : 17; });
  }
  return y + ((last - first) / per_row + 1) * pitch_y;
}

// A glow frame as the play screen draws it: rings adding 9 (inside) down to
// 1 around the rectangle, which is then filled with 0.
void glow_frame(int x1, int y1, int x2, int y2) {
  for (int n = 1; n <= 9; ++n) {
    const int16_t c = i16(10 - n);
    zb::box(i16(x1 - n), i16(y1 - n), i16(x2 + n), i16(y1 - n), c, 6);
    zb::box(i16(x1 - n), i16(y2 + n), i16(x2 + n), i16(y2 + n), c, 6);
    zb::box(i16(x1 - n), i16(y1 - n + 1), i16(x1 - n), i16(y2 + n - 1), c, 6);
    zb::box(i16(x2 + n), i16(y1 - n + 1), i16(x2 + n), i16(y2 + n - 1), c, 6);
  }
  zb::box(i16(x1), i16(y1), i16(x2), i16(y2), 0, 0);
}

// A menu button in the current font as the menu screen draws it, optionally
// highlighted (+4 over the whole button).
void menu_button(int x1, int y1, const char* text, bool highlighted) {
  const int w = static_cast<int>(std::strlen(text)) * zb::xfontsize;
  const int x2 = x1 + w + zb::xfontsize;
  const int y2 = static_cast<int>((y1 + zb::yfontsize) + zb::yfontsize * 1.75 / 3.0);
  zb::box(i16(x1 + 1), i16(y1 + 1), i16(x2), i16(y2), 18, 0);
  zb::box(i16(x1), i16(y1), i16(x2 - 1), i16(y2 - 1), 26, 0);
  zb::box(i16(x1 + 1), i16(y1 + 1), i16(x2 - 1), i16(y2 - 1), 22, 0);
  const int tx = x1 + zb::xfontsize / 2, ty = y1 + zb::yfontsize / 3;
  zb::drawtext(i16(tx + 1), i16(ty + 1), text, 186, 4);
  zb::drawtext(i16(tx), i16(ty), text, 43, 4);
  if (highlighted) zb::box(i16(x1), i16(y1), i16(x2), i16(y2), 4, 6);
}

// Text in the small font, whichever is current.
void small_text(int x, int y, const char* text, unsigned char colour, char mode) {
  zb::toggle_fonts();
  zb::drawtext(i16(x), i16(y), text, colour, mode);
  zb::toggle_fonts();
}

void small_font_sheet() {
  zb::cls();
  small_text(2, 2, "6x6.blf: 6 x 6, glyphs 32..126 at 3x", 15, 4);
  zb::toggle_fonts();
  const int y = glyph_table(32, 126, 10) + 2;
  // Samples as the play screen, the name prompt and the style box show them.
  zb::erase(0, i16(y), 319, 199, 0, 0, backg[0]);
  glow_frame(12, y + 12, 150, y + 12 + 3 * 6 + 1);
  zb::drawtext(14, i16(y + 13), "Lines Cleared:12", 80, 0);
  zb::drawtext(14, i16(y + 19), "Level:3   Score:1250", 80, 0);
  zb::drawtext(14, i16(y + 25), "What is Your Name?", 15, 4);
  const char* const lines[] = {"The quick brown fox", "jumps over the lazy",
                               "dog. 0123456789 !?",  "ABCDEFGHIJKLMNOPQRS",
                               "TUVWXYZ ({[<>]}) @#$", "Normal Accelerating",
                               "Odd Piece  +-*/=%&"};
  zb::box(168, i16(y + 3), 292, i16(y + 3 + 7 * 6 + 1), 0, 0);
  for (int i = 0; i < 7; ++i) zb::drawtext(170, i16(y + 4 + i * 6), lines[i], i < 3 ? 15 : 80, 4);
  zb::toggle_fonts();
  snap("assets-font-6x6.png");
}

void menu_font_sheets() {
  for (int half = 0; half < 2; ++half) {
    zb::cls();
    small_text(2, 2, half == 0 ? "scrib.blf: 8 x 10, glyphs 32..79 at 3x"
                               : "scrib.blf: 8 x 10, glyphs 80..126 at 3x",
               15, 4);
    const int y = glyph_table(half == 0 ? 32 : 80, half == 0 ? 79 : 126, 10) + 2;
    // Samples as the main menu buttons and the high-score table show them.
    zb::erase(0, i16(y), 319, 199, 0, 0, backg[1]);
    menu_button(8, y + 5, half == 0 ? "Play It" : "Game Style", false);
    menu_button(150, y + 5, half == 0 ? "High Scores" : "Starting Level", true);
    zb::erase(0, i16(y + 26), 319, 199, 0, 0, backg[0]);
    zb::drawtext(8, i16(y + 30), half == 0 ? "Zelbrock  Settings  Exit" : "Main Menu  Odd Piece",
                 15, 4);
    zb::drawtext(8, i16(y + 40), half == 0 ? "Wilhelmina Q.  98230" : "jumpy quartz vex, 1250",
                 15, 4);
    snap(half == 0 ? "assets-font-scrib-1.png" : "assets-font-scrib-2.png");
  }
}

void cell_sheet() {
  zb::cls();
  small_text(2, 2, "BLANK.PIC, CHUNK1..8.PIC and POINTER.PIC at 4x", 15, 4);
  for (int i = 0; i < 9; ++i) {
    const int x = 6 + i * 35;
    zb::box(i16(x - 1), 13, i16(x + 28), 38, 24, 4);  // shows the black cell's extent
    draw_big_picture(x, 14, chunk[i], 4);
    const char label[2] = {static_cast<char>('0' + i), 0};
    small_text(x + 11, 42, label, 15, 4);
  }
  zb::erase(0, 52, 56, 120, 0, 0, backg[1]);
  draw_big_picture(8, 60, pointer, 4);
  // A stretch of the board, at the real size and at 2x: the cells at their
  // pitch of 7 x 6 inside the board's glow frame over the play background.
  zb::erase(62, 52, 319, 199, 0, 0, backg[0]);
  const char* const rows[8] = {"0000000000", "0000880000", "0000800000", "1000800340",
                               "1102233440", "1122335664", "1273356677", "7777556661"};
  const int bx = 76, by = 66;
  glow_frame(bx, by, bx + 69, by + 47);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 10; ++c) zb::put(i16(bx + c * 7), i16(by + r * 6), chunk[rows[r][c] - '0'], 0);
  zb::put(170, 170, pointer, 4);
  draw_enlarged(160, 60, 76, 54, 2, [&](int i, int j) {
    return zb::vmem[(by - 3 + j) * 320 + bx - 3 + i];
  });
  snap("assets-cells.png");
}

void background_sheets() {
  for (int i = 0; i < 3; ++i) {
    zb::cls();
    draw_big_picture(0, 0, backg[i], 4);
    snap(std::string("assets-backg") + char('1' + i) + ".png");
  }
  // Each background as the game shows it: tiled, a glow frame with text in
  // the small font, two menu buttons (the second highlighted), menu-font
  // text in colour 15 and the pointer.
  for (int i = 0; i < 3; ++i) {
    zb::erase(0, 0, 319, 199, 0, 0, backg[i]);
    glow_frame(30, 30, 130, 60);
    small_text(34, 34, "Lines Cleared:12", 80, 0);
    small_text(34, 42, "Score:1250", 80, 0);
    menu_button(170, 30, "Play It", false);
    menu_button(170, 56, "Settings", true);
    zb::drawtext(40, 110, "Sam", 15, 4);
    zb::drawtext(200, 110, "1250", 15, 4);
    zb::drawtext(40, 124, "Starting Level:", 15, 4);
    zb::put(230, 62, pointer, 4);
    zb::put(100, 150, pointer, 4);
    snap(std::string("assets-screen-backg") + char('1' + i) + ".png");
  }
}

// The high-score screen: the second background with a framed panel of the
// first, the table in colour 15 in the menu font.
void scores_sheet() {
  zb::erase(0, 0, 319, 199, 0, 0, backg[1]);
  const int top = 100 - 5 * zb::yfontsize - 10, bottom = 110 + 5 * zb::yfontsize;
  zb::erase(40, i16(top), 280, i16(bottom), 0, 0, backg[0]);
  zb::box(40, i16(top), 280, i16(bottom), 24, 4);
  zb::box(41, i16(top + 1), 279, i16(bottom - 1), 20, 4);
  zb::box(42, i16(top + 2), 278, i16(bottom - 2), 28, 4);
  static const char* const names[10] = {"Wilhelmina Q.", "Sam",    "jo",  "Xavier-Kent",
                                        "Fyodor",        "Maggie", "Bob", "Quinn Yardley",
                                        "Pip",           "Zed"};
  static const char* const scores[10] = {"98230\n", "51200\n", "22110\n", "9875\n", "4100\n",
                                         "3005\n",  "1250\n",  "400\n",   "90\n",   "0\n"};
  for (int n = 0; n < 10; ++n) {
    const int y = 100 + (n - 5) * zb::yfontsize;
    zb::drawtext(50, i16(y), names[n], 15, 4);
    zb::drawtext(i16(270 - static_cast<int>(std::strlen(scores[n])) * zb::xfontsize), i16(y),
                 scores[n], 15, 4);
  }
  snap("assets-screen-scores.png");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s GAMEDIR OUTDIR\n", argv[0]);
    return 2;
  }
  game_dir = argv[1];
  out_dir = argv[2];
  session::HeadlessFront front{session::Script{}};
  pc::power_on(front);
  pc::int10_set_mode(19);
  load_everything();
  small_font_sheet();
  menu_font_sheets();
  cell_sheet();
  background_sheets();
  scores_sheet();
  return failures == 0 ? 0 : 1;
}
