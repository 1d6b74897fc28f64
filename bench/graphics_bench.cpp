// Speed of the graphics library: each operation beside a limit of its own
// size measured in the same run (the memset or memcpy of the bytes it
// writes, row by row as it writes them) and, when Allegro 4 is installed,
// beside the same operation on an Allegro 8-bit memory bitmap.
//
// Names are <operation>/zelbrock for ours, <operation>/allegro_<function>
// for Allegro's, and limit/<what> for the limits; each of ours carries its
// limit and whether it is a small operation in its label ("limit=NAME
// small"). Text is also counted in pixels ("pixels"), since Allegro draws
// its own 8 x 8 font. Run with random interleaving and repetitions, as
// bench/graphics.sh does: the cases then alternate, so that a slow spell of
// the machine falls on all of them alike.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "graphics/picture.hpp"
#include "graphics/polygon.hpp"
#include "graphics/primitives.hpp"
#include "graphics/rotation.hpp"
#include "media/font.hpp"
#include "pc/machine.hpp"
#include "session/headless.hpp"
#ifdef HAVE_ALLEGRO
#include "allegro_graphics.hpp"
#endif

namespace {

namespace zb = zelbrock;
using benchmark::State;

// --- fixtures shared by both sides ----------------------------------------------

std::vector<unsigned char> picture(int w, int h) {
  std::vector<unsigned char> pic(2 + w * h);
  pic[0] = static_cast<unsigned char>(w);
  pic[1] = static_cast<unsigned char>(h);
  // About one pixel in eight transparent, so mode 4 has work to skip.
  for (int i = 0; i < w * h; ++i) pic[2 + i] = (i * 37 % 8) ? static_cast<unsigned char>(16 + i % 16) : 0;
  return pic;
}
std::vector<unsigned char> cell = picture(7, 6);
std::vector<unsigned char> big = picture(60, 50);
std::vector<unsigned char> saved(2 + 255 * 255);

struct Segment {
  int x1, y1, x2, y2;
};
std::vector<Segment> random_lines() {
  std::mt19937 gen(1994);
  std::uniform_int_distribution<int> x(0, 319), y(0, 199);
  std::vector<Segment> out(1000);
  for (auto& s : out) s = {x(gen), y(gen), x(gen), y(gen)};
  return out;
}
const std::vector<Segment> lines = random_lines();

// The pixels of the 1000 lines, as offsets: a line walk of its own.
std::vector<unsigned> line_pixels() {
  std::vector<unsigned> out;
  for (const Segment& s : lines) {
    const int dx = std::abs(s.x2 - s.x1), dy = std::abs(s.y2 - s.y1);
    const int sx = s.x2 > s.x1 ? 1 : -1, sy = s.y2 > s.y1 ? 1 : -1;
    const int major = dx > dy ? dx : dy, minor = dx > dy ? dy : dx;
    int x = s.x1, y = s.y1, acc = major / 2;
    out.push_back(unsigned(y * 320 + x));
    for (int n = 0; n < major; ++n) {
      acc += minor;
      const bool side = acc >= major;
      if (side) acc -= major;
      if (dx >= dy) x += sx, y += side ? sy : 0;
      else y += sy, x += side ? sx : 0;
      out.push_back(unsigned(y * 320 + x));
    }
  }
  return out;
}
const std::vector<unsigned> line_offsets = line_pixels();

// Triangles of 38 and of 5096 pixels.
constexpr int kSmall[6] = {100, 100, 108, 101, 102, 107};
constexpr int kLarge[6] = {60, 40, 160, 45, 80, 140};

// The rows a triangle fills, as (offset, length), read back from a fill of
// it on a clear screen: its limit fills exactly these.
struct Span {
  unsigned offset;
  int length;
};
std::vector<Span> spans_of(const int* p) {
  zb::cls();
  int16_t x[3] = {int16_t(p[0]), int16_t(p[2]), int16_t(p[4])};
  int16_t y[3] = {int16_t(p[1]), int16_t(p[3]), int16_t(p[5])};
  zb::polygon(x, y, 3, 1, 0);
  std::vector<Span> out;
  for (int row = 0; row < 200; ++row) {
    int first = -1, last = -1;
    for (int col = 0; col < 320; ++col)
      if (zb::vmem[row * 320 + col]) last = col, first = first < 0 ? col : first;
    if (first >= 0) out.push_back({unsigned(row * 320 + first), last - first + 1});
  }
  zb::cls();
  return out;
}

// Where the game draws: a board cell, the board, the style box.
constexpr int kCellX = 130, kCellY = 75;
constexpr int kBoardX1 = 124, kBoardY1 = 49, kBoardX2 = 193, kBoardY2 = 168;  // 70 x 120
constexpr int kDialogX1 = 67, kDialogY1 = 80, kDialogX2 = 252, kDialogY2 = 107;  // 186 x 28
const char* const kMenuLine = "High Scores";        // a menu option, in scrib.blf
const char* const kStatusLine = "Lines Cleared:0";  // a status line, in 6x6.blf
// One character of each, for what a call costs before its glyphs.
const char* const kMenuChar = "H";
const char* const kStatusChar = "L";

constexpr double kAngle = 0.5;
unsigned char source[64000];

// The two fonts, loaded from the built data files: scrib.blf current, the
// 6 x 6 font second (as in the menus).
bool load_fonts() {
  static session::HeadlessFront front(session::Script{}, true, 86'400'000'000'000ull);
  pc::power_on(front);
  const char* dir = std::getenv("ZELBROCK_GAME_DIR");
  const std::string base = std::string(dir ? dir : ZELBROCK_BENCH_GAME_DIR) + "/";
  const bool small = zb::load_font((base + "6x6.blf").c_str()) == 1;
  zb::toggle_fonts();
  const bool menu = zb::load_font((base + "scrib.blf").c_str()) == 1;
  return small && menu;
}
int text_pixels(const char* text) { return int(std::strlen(text)) * zb::xfontsize * zb::yfontsize; }

// --- the limits -------------------------------------------------------------------
// Each writes what the operation writes, with the C library's memset and
// memcpy (the sizes come at run time, as the library's spans do), or, for
// the 7-byte rows of a cell, with copies of a size known at compile time.

void run_sized(State& state, void (*body)(int, int), int w, int h) {
  int width = w, height = h;
  for (auto _ : state) {
    benchmark::DoNotOptimize(width);
    benchmark::DoNotOptimize(height);
    body(width, height);
    benchmark::ClobberMemory();
  }
}
void fill_rows(int w, int h) {
  unsigned char* out = zb::vmem + kCellY * 320 + kCellX;
  for (int y = 0; y < h; ++y, out += 320) std::memset(out, 9, std::size_t(w));
}
void copy_rows(int w, int h) {
  unsigned char* out = zb::vmem + 40 * 320 + 60;
  const unsigned char* in = source;
  for (int y = 0; y < h; ++y, out += 320, in += w) std::memcpy(out, in, std::size_t(w));
}
template <bool Fill>
void Cell7x6(State& state) {
  for (auto _ : state) {
    unsigned char* out = zb::vmem + kCellY * 320 + kCellX;
    const unsigned char* in = cell.data() + 2;
    for (int y = 0; y < 6; ++y, out += 320, in += 7) {
      if constexpr (Fill) std::memset(out, 9, 7);
      else std::memcpy(out, in, 7);
    }
    benchmark::ClobberMemory();
  }
}
void Spans(State& state, const std::vector<Span>* spans) {
  for (auto _ : state) {
    for (const Span& s : *spans) std::memset(zb::vmem + s.offset, 9, std::size_t(s.length));
    benchmark::ClobberMemory();
  }
}
void Stores(State& state) {
  for (auto _ : state) {
    for (unsigned offset : line_offsets) zb::vmem[offset] = 9;
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = double(line_offsets.size());
}

// --- ours -------------------------------------------------------------------------

template <class F>
void ours(const std::string& name, const std::string& label, F body, int pixels = 0) {
  benchmark::RegisterBenchmark((name + "/zelbrock").c_str(), [=](State& state) {
    for (auto _ : state) body();
    state.SetLabel(label);
    if (pixels) state.counters["pixels"] = pixels;
  });
}

void register_ours() {
  using benchmark::RegisterBenchmark;
  static const std::vector<Span> small_spans = spans_of(kSmall), large_spans = spans_of(kLarge);
  RegisterBenchmark("limit/memset_64000", run_sized,
                    [](int, int) { std::memset(zb::vmem, 0, 64000); }, 0, 0);
  RegisterBenchmark("limit/memcpy_64000", run_sized,
                    [](int, int) { std::memcpy(zb::vmem, source, 64000); }, 0, 0);
  RegisterBenchmark("limit/fill_7x6", Cell7x6<true>);
  RegisterBenchmark("limit/copy_7x6", Cell7x6<false>);
  RegisterBenchmark("limit/fill_300", run_sized, fill_rows, 300, 1);
  RegisterBenchmark("limit/copy_60x50", run_sized, copy_rows, 60, 50);
  RegisterBenchmark("limit/copy_70x120", run_sized, copy_rows, 70, 120);
  RegisterBenchmark("limit/copy_186x28", run_sized, copy_rows, 186, 28);
  RegisterBenchmark("limit/fill_spans_38", Spans, &small_spans);
  RegisterBenchmark("limit/fill_spans_5096", Spans, &large_spans);
  RegisterBenchmark("limit/store_pixels_line_1000", Stores);
  // Text: a copy of the cells it covers, row by row.
  zb::toggle_fonts();
  const int status_w = int(std::strlen(kStatusLine)) * zb::xfontsize, status_h = zb::yfontsize;
  const int status_cell_w = zb::xfontsize;
  const int status_pixels = text_pixels(kStatusLine), status_char_pixels = text_pixels(kStatusChar);
  zb::toggle_fonts();
  const int menu_w = int(std::strlen(kMenuLine)) * zb::xfontsize, menu_h = zb::yfontsize;
  const int menu_cell_w = zb::xfontsize;
  const int menu_pixels = text_pixels(kMenuLine), menu_char_pixels = text_pixels(kMenuChar);
  RegisterBenchmark("limit/copy_text_menu", run_sized, copy_rows, menu_w, menu_h);
  RegisterBenchmark("limit/copy_text_status", run_sized, copy_rows, status_w, status_h);
  RegisterBenchmark("limit/copy_text_menu_char", run_sized, copy_rows, menu_cell_w, menu_h);
  RegisterBenchmark("limit/copy_text_status_char", run_sized, copy_rows, status_cell_w, status_h);

  const std::string full = "limit=memset_64000", full_copy = "limit=memcpy_64000";
  ours("cls", full, [] { zb::cls(); });
  ours("box_full_mode0", full, [] { zb::box(0, 0, 319, 199, 9, 0); });
  ours("box_full_mode6", full, [] { zb::box(0, 0, 319, 199, 1, 6); });
  ours("box_7x6_mode0", "limit=fill_7x6 small",
       [] { zb::box(kCellX, kCellY, kCellX + 6, kCellY + 5, 9, 0); });
  ours("hline_300", "limit=fill_300 small", [] { zb::hline(10, 309, 100, 9, 0); });
  ours("line_1000", "limit=store_pixels_line_1000", [] {
    for (const Segment& s : lines)
      zb::line(int16_t(s.x1), int16_t(s.y1), int16_t(s.x2), int16_t(s.y2), 9, 0);
  }, int(line_offsets.size()));
  for (auto [name, p, limit, small] :
       {std::tuple{"small", kSmall, "fill_spans_38", " small"},
        std::tuple{"large", kLarge, "fill_spans_5096", ""}}) {
    for (char mode : {0, 6}) {
      ours(std::string("polygon_") + name + "_mode" + char('0' + mode),
           std::string("limit=") + limit + small, [p = p, mode] {
             int16_t x[3] = {int16_t(p[0]), int16_t(p[2]), int16_t(p[4])};
             int16_t y[3] = {int16_t(p[1]), int16_t(p[3]), int16_t(p[5])};
             zb::polygon(x, y, 3, 9, mode);
           });
    }
  }
  for (int16_t mode : {0, 4}) {
    const std::string m = std::to_string(mode);
    ours("put_7x6_mode" + m, "limit=copy_7x6 small",
         [mode] { zb::put(kCellX, kCellY, cell.data(), mode); });
    ours("put_60x50_mode" + m, "limit=copy_60x50", [mode] { zb::put(130, 75, big.data(), mode); });
  }
  ours("get_dialog_186x28", "limit=copy_186x28 small",
       [] { zb::get(kDialogX1, kDialogY1, kDialogX2, kDialogY2, saved.data()); });
  ours("drawtext_menu_line", "limit=copy_text_menu small", [] {
    zb::drawtext(110, 116, kMenuLine, 15, 4);
  }, menu_pixels);
  // Not held to the small operations' target of 2 x its limit either: the
  // work on text stopped at 2.47 x (bench/README.md, "Text against its
  // limit").
  ours("drawtext_status_line", "limit=copy_text_status", [] {
    zb::toggle_fonts();
    zb::drawtext(115, 20, kStatusLine, 15, 0);
    zb::toggle_fonts();
  }, status_pixels);
  // Not held to a target: what a call costs with its first glyph.
  ours("drawtext_menu_char", "limit=copy_text_menu_char", [] {
    zb::drawtext(110, 116, kMenuChar, 15, 4);
  }, menu_char_pixels);
  ours("drawtext_status_char", "limit=copy_text_status_char", [] {
    zb::toggle_fonts();
    zb::drawtext(115, 20, kStatusChar, 15, 0);
    zb::toggle_fonts();
  }, status_char_pixels);
  ours("erase_board_70x120", "limit=copy_70x120 small",
       [] { zb::erase(kBoardX1, kBoardY1, kBoardX2, kBoardY2, 0, 0, big.data()); });
  ours("erase_full_60x50", full_copy, [] { zb::erase(0, 0, 319, 199, 0, 0, big.data()); });
  ours("rotput_60x50", "limit=copy_60x50",
       [] { zb::rotput(160, 100, 30, 25, float(kAngle), 1.0f, big.data(), 4); });
}

// --- Allegro's ----------------------------------------------------------------------

#ifdef HAVE_ALLEGRO
namespace al = allegro_bench;

template <class F>
void theirs(const std::string& name, F body, int pixels = 0) {
  benchmark::RegisterBenchmark(name.c_str(), [=](State& state) {
    for (auto _ : state) body();
    if (pixels) state.counters["pixels"] = pixels;
  });
}

void register_allegro() {
  static std::vector<al::Line> al_lines;
  for (const Segment& s : lines) al_lines.push_back({s.x1, s.y1, s.x2, s.y2});
  static const int cell_sprite = al::make_sprite(cell.data());
  static const int big_sprite = al::make_sprite(big.data());
  static const int dialog_area =
      al::make_bitmap(kDialogX2 - kDialogX1 + 1, kDialogY2 - kDialogY1 + 1);

  theirs("cls/allegro_clear_bitmap", [] { al::clear(); });
  theirs("box_full_mode0/allegro_rectfill", [] { al::rectfill(0, 0, 319, 199, 9); });
  theirs("box_full_mode6/allegro_rectfill_trans", [] { al::rectfill_add(0, 0, 319, 199, 1); });
  theirs("box_7x6_mode0/allegro_rectfill",
         [] { al::rectfill(kCellX, kCellY, kCellX + 6, kCellY + 5, 9); });
  theirs("hline_300/allegro_hline", [] { al::hline(10, 100, 309, 9); });
  theirs("line_1000/allegro_line",
         [] { al::lines(al_lines.data(), int(al_lines.size()), 9); }, int(line_offsets.size()));
  for (auto [name, p] : {std::pair{"small", kSmall}, {"large", kLarge}}) {
    const std::string op = std::string("polygon_") + name;
    theirs(op + "_mode0/allegro_triangle",
           [p = p] { al::triangle(p[0], p[1], p[2], p[3], p[4], p[5], 9); });
    theirs(op + "_mode0/allegro_polygon", [p = p] { al::polygon(3, p, 9); });
    theirs(op + "_mode6/allegro_triangle_trans",
           [p = p] { al::triangle_add(p[0], p[1], p[2], p[3], p[4], p[5], 9); });
  }
  theirs("put_7x6_mode0/allegro_blit", [] { al::blit(cell_sprite, kCellX, kCellY); });
  theirs("put_7x6_mode4/allegro_draw_sprite", [] { al::draw_sprite(cell_sprite, kCellX, kCellY); });
  theirs("put_60x50_mode0/allegro_blit", [] { al::blit(big_sprite, 130, 75); });
  theirs("put_60x50_mode4/allegro_draw_sprite", [] { al::draw_sprite(big_sprite, 130, 75); });
  theirs("get_dialog_186x28/allegro_blit",
         [] { al::blit_from_screen(dialog_area, kDialogX1, kDialogY1); });
  const int menu_pixels = int(std::strlen(kMenuLine)) * 64;
  const int status_pixels = int(std::strlen(kStatusLine)) * 64;
  theirs("drawtext_menu_line/allegro_textout_ex",
         [] { al::text(kMenuLine, 110, 116, 15, false); }, menu_pixels);
  theirs("drawtext_status_line/allegro_textout_ex",
         [] { al::text(kStatusLine, 115, 20, 15, true); }, status_pixels);
  theirs("drawtext_menu_char/allegro_textout_ex", [] { al::text(kMenuChar, 110, 116, 15, false); },
         64);
  theirs("drawtext_status_char/allegro_textout_ex",
         [] { al::text(kStatusChar, 115, 20, 15, true); }, 64);
  theirs("erase_board_70x120/allegro_blit_tiles",
         [] { al::blit_tiles(big_sprite, kBoardX1, kBoardY1, kBoardX2, kBoardY2); });
  theirs("erase_full_60x50/allegro_blit_tiles",
         [] { al::blit_tiles(big_sprite, 0, 0, 319, 199); });
  theirs("rotput_60x50/allegro_rotate_sprite",
         [] { al::rotate_sprite(big_sprite, 130, 75, kAngle); });
}
#endif

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!load_fonts()) {
    std::fprintf(stderr, "graphics_bench: the fonts are not built in the game directory\n");
    return 1;
  }
  register_ours();
#ifdef HAVE_ALLEGRO
  if (allegro_bench::start())
    register_allegro();
  else
    std::fprintf(stderr, "Allegro did not start: measuring without it\n");
#endif
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
