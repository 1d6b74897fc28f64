// Speed of the graphics library, each operation beside the physical limit
// measured in the same run (memset and memcpy of the 64000-byte screen)
// and, when Allegro 4 is installed, beside the same operation on an Allegro
// 8-bit memory bitmap.
//
// Names are <operation>/<who>: zelbrock for ours, allegro_<function> for
// Allegro's, limit/memset and limit/memcpy for the limits. bench/graphics.sh
// runs this and prints the ratios.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "graphics/picture.hpp"
#include "graphics/polygon.hpp"
#include "graphics/primitives.hpp"
#include "graphics/rotation.hpp"
#ifdef HAVE_ALLEGRO
#include "allegro_graphics.hpp"
#endif

namespace {

namespace zb = zelbrock;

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

// Triangles of 38 and of 5096 pixels.
constexpr int kSmall[6] = {100, 100, 108, 101, 102, 107};
constexpr int kLarge[6] = {60, 40, 160, 45, 80, 140};

constexpr double kAngle = 0.5;
unsigned char source[64000];

// --- the limits -------------------------------------------------------------------

void LimitMemset(benchmark::State& state) {
  for (auto _ : state) {
    std::memset(zb::vmem, 0, 64000);
    benchmark::ClobberMemory();
  }
}
void LimitMemcpy(benchmark::State& state) {
  for (auto _ : state) {
    std::memcpy(zb::vmem, source, 64000);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(LimitMemset)->Name("limit/memset");
BENCHMARK(LimitMemcpy)->Name("limit/memcpy");

// --- ours -------------------------------------------------------------------------

void Cls(benchmark::State& state) {
  for (auto _ : state) zb::cls();
}
void BoxMode0(benchmark::State& state) {
  for (auto _ : state) zb::box(0, 0, 319, 199, 9, 0);
}
void BoxMode6(benchmark::State& state) {
  for (auto _ : state) zb::box(0, 0, 319, 199, 1, 6);
}
void Hline(benchmark::State& state) {
  for (auto _ : state) zb::hline(10, 309, 100, 9, 0);
}
void Line1000(benchmark::State& state) {
  for (auto _ : state)
    for (const Segment& s : lines)
      zb::line(int16_t(s.x1), int16_t(s.y1), int16_t(s.x2), int16_t(s.y2), 9, 0);
}
void Triangle(benchmark::State& state, const int* p, char mode) {
  int16_t x[3] = {int16_t(p[0]), int16_t(p[2]), int16_t(p[4])};
  int16_t y[3] = {int16_t(p[1]), int16_t(p[3]), int16_t(p[5])};
  for (auto _ : state) zb::polygon(x, y, 3, 9, mode);
}
void Put(benchmark::State& state, std::vector<unsigned char>* pic, int16_t mode) {
  for (auto _ : state) zb::put(130, 75, pic->data(), mode);
}
void EraseFull(benchmark::State& state) {
  for (auto _ : state) zb::erase(0, 0, 319, 199, 0, 0, big.data());
}
void Rotput(benchmark::State& state) {
  for (auto _ : state) zb::rotput(160, 100, 30, 25, float(kAngle), 1.0f, big.data(), 4);
}

BENCHMARK(Cls)->Name("cls/zelbrock");
BENCHMARK(BoxMode0)->Name("box_full_mode0/zelbrock");
BENCHMARK(BoxMode6)->Name("box_full_mode6/zelbrock");
BENCHMARK(Hline)->Name("hline_300/zelbrock");
BENCHMARK(Line1000)->Name("line_1000/zelbrock");
BENCHMARK_CAPTURE(Triangle, small0, kSmall, 0)->Name("polygon_small_mode0/zelbrock");
BENCHMARK_CAPTURE(Triangle, large0, kLarge, 0)->Name("polygon_large_mode0/zelbrock");
BENCHMARK_CAPTURE(Triangle, small6, kSmall, 6)->Name("polygon_small_mode6/zelbrock");
BENCHMARK_CAPTURE(Triangle, large6, kLarge, 6)->Name("polygon_large_mode6/zelbrock");
BENCHMARK_CAPTURE(Put, cell0, &cell, 0)->Name("put_7x6_mode0/zelbrock");
BENCHMARK_CAPTURE(Put, cell4, &cell, 4)->Name("put_7x6_mode4/zelbrock");
BENCHMARK_CAPTURE(Put, big0, &big, 0)->Name("put_60x50_mode0/zelbrock");
BENCHMARK_CAPTURE(Put, big4, &big, 4)->Name("put_60x50_mode4/zelbrock");
BENCHMARK(EraseFull)->Name("erase_full_60x50/zelbrock");
BENCHMARK(Rotput)->Name("rotput_60x50/zelbrock");

// --- Allegro's ----------------------------------------------------------------------

#ifdef HAVE_ALLEGRO
namespace al = allegro_bench;

void register_allegro() {
  using benchmark::RegisterBenchmark;
  using benchmark::State;
  static std::vector<al::Line> al_lines;
  for (const Segment& s : lines) al_lines.push_back({s.x1, s.y1, s.x2, s.y2});
  static const int cell_sprite = al::make_sprite(cell.data());
  static const int big_sprite = al::make_sprite(big.data());

  RegisterBenchmark("cls/allegro_clear_bitmap", [](State& st) { for (auto _ : st) al::clear(); });
  RegisterBenchmark("box_full_mode0/allegro_rectfill",
                    [](State& st) { for (auto _ : st) al::rectfill(0, 0, 319, 199, 9); });
  RegisterBenchmark("box_full_mode6/allegro_rectfill_trans",
                    [](State& st) { for (auto _ : st) al::rectfill_add(0, 0, 319, 199, 1); });
  RegisterBenchmark("hline_300/allegro_hline",
                    [](State& st) { for (auto _ : st) al::hline(10, 100, 309, 9); });
  RegisterBenchmark("line_1000/allegro_line", [](State& st) {
    for (auto _ : st) al::lines(al_lines.data(), int(al_lines.size()), 9);
  });
  for (auto [name, p] : {std::pair{"small", kSmall}, {"large", kLarge}}) {
    const std::string op = std::string("polygon_") + name;
    RegisterBenchmark((op + "_mode0/allegro_triangle").c_str(), [p = p](State& st) {
      for (auto _ : st) al::triangle(p[0], p[1], p[2], p[3], p[4], p[5], 9);
    });
    RegisterBenchmark((op + "_mode0/allegro_polygon").c_str(), [p = p](State& st) {
      for (auto _ : st) al::polygon(3, p, 9);
    });
    RegisterBenchmark((op + "_mode6/allegro_triangle_trans").c_str(), [p = p](State& st) {
      for (auto _ : st) al::triangle_add(p[0], p[1], p[2], p[3], p[4], p[5], 9);
    });
  }
  for (auto [name, sprite] : {std::pair{"7x6", cell_sprite}, {"60x50", big_sprite}}) {
    const std::string op = std::string("put_") + name;
    RegisterBenchmark((op + "_mode0/allegro_blit").c_str(),
                      [s = sprite](State& st) { for (auto _ : st) al::blit(s, 130, 75); });
    RegisterBenchmark((op + "_mode4/allegro_draw_sprite").c_str(),
                      [s = sprite](State& st) { for (auto _ : st) al::draw_sprite(s, 130, 75); });
  }
  RegisterBenchmark("erase_full_60x50/allegro_blit_tiles",
                    [](State& st) { for (auto _ : st) al::blit_tiles(big_sprite); });
  RegisterBenchmark("rotput_60x50/allegro_rotate_sprite", [](State& st) {
    for (auto _ : st) al::rotate_sprite(big_sprite, 130, 75, kAngle);
  });
}
#endif

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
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
