// The window front's present, part by part, each beside the memory limit of
// the same size in the same run (a memcpy of the bytes it writes):
//
//   convert        the 64000 colour numbers through the DAC into 0xAARRGGBB
//                  (limit: memcpy of the 256000-byte image)
//   scale_all      the whole picture into a 960 x 720 window surface, as the
//                  front draws without a GPU (limit: memcpy of 960 x 720 x 4)
//   scale_rows_N   only the output rows that show N changed screen rows
//   surface_present  scale_all plus SDL_UpdateWindowSurface: under X11 the
//                  transfer to the X server (on the offscreen driver, none)
//   sdl_upload     SDL_UpdateTexture of the image (SDL's software renderer)
//   sdl_scale_present  SDL_RenderClear, SDL_RenderCopy to 960 x 720 and
//                  SDL_RenderPresent on SDL's software renderer: the way the
//                  front drew without a GPU before it drew into the surface
//
// SDL_VIDEODRIVER picks the driver (default offscreen); run under Xvfb with
// SDL_VIDEODRIVER=x11 to include the X transfer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "front/image.hpp"
#include "front/window/scaler.hpp"
#include "pc/vga.hpp"

namespace {

constexpr int kWidth = 960, kHeight = 720;

struct Screen {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(pc::kScreenBytes);
  front::ColourTable colours{};
  std::vector<std::uint32_t> image = std::vector<std::uint32_t>(pc::kScreenBytes);
  Screen() {
    pc::DacTable dac{};
    for (int i = 0; i < 256; ++i) dac[i] = {std::uint8_t(i % 64), std::uint8_t(i / 4), std::uint8_t(63 - i % 64)};
    colours = front::argb_colours(dac);
    for (int i = 0; i < pc::kScreenBytes; ++i) pixels[i] = std::uint8_t((i * 7 + i / 320) % 251);
    front::convert_screen(pixels.data(), colours, image.data());
  }
};

void Memcpy(benchmark::State& state, std::size_t bytes) {
  std::vector<std::uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(Memcpy, image_256000, std::size_t(pc::kScreenBytes) * 4);
BENCHMARK_CAPTURE(Memcpy, window_960x720, std::size_t(kWidth) * kHeight * 4);

void Convert(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    front::convert_screen(s.pixels.data(), s.colours, s.image.data());
    benchmark::DoNotOptimize(s.image.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Convert);

void Scale(benchmark::State& state) {
  Screen s;
  std::vector<std::uint32_t> out(std::size_t(kWidth) * kHeight);
  front::Scaler scaler;
  scaler.set_view(front::fit_viewport(kWidth, kHeight));
  front::ScreenRows rows;
  const int changed = int(state.range(0));
  for (int y = 0; y < changed; ++y) rows.set(std::size_t((pc::kScreenHeight - changed) / 2 + y));
  for (auto _ : state) {
    benchmark::DoNotOptimize(scaler.draw(s.image.data(), rows, out.data(), kWidth));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Scale)->Name("scale_rows")->Arg(10)->Arg(60)->Arg(200);

struct Sdl {
  bool ready = false;
  Sdl() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ready = SDL_Init(SDL_INIT_VIDEO) == 0;
  }
  ~Sdl() { SDL_Quit(); }
};
Sdl& sdl() {
  static Sdl s;
  return s;
}

void SurfacePresent(benchmark::State& state) {
  if (!sdl().ready) return state.SkipWithError(SDL_GetError());
  SDL_Window* w = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, 0);
  SDL_Surface* surface = w ? SDL_GetWindowSurface(w) : nullptr;
  if (!surface || surface->format->BytesPerPixel != 4) {
    if (w) SDL_DestroyWindow(w);
    return state.SkipWithError("no 32-bit window surface");
  }
  Screen s;
  front::Scaler scaler;
  scaler.set_view(front::fit_viewport(surface->w, surface->h));
  front::ScreenRows all;
  all.set();
  for (auto _ : state) {
    scaler.draw(s.image.data(), all, static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4);
    SDL_UpdateWindowSurface(w);
  }
  SDL_DestroyWindow(w);
}
BENCHMARK(SurfacePresent)->Name("surface_present");

struct SoftwareRenderer {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SoftwareRenderer() {
    window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, 0);
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer)
      texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  pc::kScreenWidth, pc::kScreenHeight);
  }
  ~SoftwareRenderer() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
};

void SdlUpload(benchmark::State& state) {
  if (!sdl().ready) return state.SkipWithError(SDL_GetError());
  SoftwareRenderer r;
  if (!r.texture) return state.SkipWithError(SDL_GetError());
  Screen s;
  for (auto _ : state) SDL_UpdateTexture(r.texture, nullptr, s.image.data(), pc::kScreenWidth * 4);
}
BENCHMARK(SdlUpload)->Name("sdl_upload");

void SdlScalePresent(benchmark::State& state) {
  if (!sdl().ready) return state.SkipWithError(SDL_GetError());
  SoftwareRenderer r;
  if (!r.texture) return state.SkipWithError(SDL_GetError());
  Screen s;
  SDL_UpdateTexture(r.texture, nullptr, s.image.data(), pc::kScreenWidth * 4);
  SDL_Rect target{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    SDL_RenderClear(r.renderer);
    SDL_RenderCopy(r.renderer, r.texture, nullptr, &target);
    SDL_RenderPresent(r.renderer);
  }
}
BENCHMARK(SdlScalePresent)->Name("sdl_scale_present");

}  // namespace

BENCHMARK_MAIN();
