#include "front/window/video.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace front {

namespace {

bool shows_nothing(const std::string& driver) {
  for (const char* name : {"offscreen", "dummy", "evdev"})
    if (SDL_strcasecmp(driver.c_str(), name) == 0) return true;
  return false;
}

// A GPU the host's graphics stack can use: a DRM device (Mesa and most
// drivers) or NVIDIA's own. LIBGL_ALWAYS_SOFTWARE asks Mesa not to use one.
bool gpu_present() {
  const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (software && *software && std::strcmp(software, "0") != 0) return false;
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::exists("/dev/nvidiactl", error)) return true;
  for (fs::directory_iterator it("/dev/dri", error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return false;
}

}  // namespace

std::string drivers_that_show_a_window(const std::vector<std::string>& available) {
  std::string list;
  for (const std::string& driver : available) {
    if (shows_nothing(driver)) continue;
    if (!list.empty()) list += ',';
    list += driver;
  }
  return list;
}

bool start_video() {
  // A click that only focuses the window is not a click in the program.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The desktop matches the window to the game's desktop entry, and so to
  // its icon, by this name: WM_CLASS on X11, the app id on Wayland. SDL reads
  // them from the environment when its video starts.
  setenv("SDL_VIDEO_X11_WMCLASS", ZELBROCK_APP_ID, 1);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", ZELBROCK_APP_ID, 1);
  if (!SDL_GetHint(SDL_HINT_VIDEODRIVER)) {  // the environment's SDL_VIDEODRIVER counts too
    std::vector<std::string> available;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) available.emplace_back(SDL_GetVideoDriver(i));
    std::string drivers = drivers_that_show_a_window(available);
    if (drivers.empty()) {
      std::fprintf(stderr, "zelbrock: no display for the graphics mode: SDL has no video driver that shows a window\n");
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "zelbrock: no display for the graphics mode: %s\n", SDL_GetError());
    return false;
  }
  return true;
}

bool video_is_offscreen() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && shows_nothing(driver);
}

DrawingWay choose_drawing_way() {
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return DrawingWay::kRenderer;
  if (video_is_offscreen() || !gpu_present()) return DrawingWay::kSurface;
  return DrawingWay::kRenderer;
}

void show_error_box(const char* title, const std::string& text) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
    return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text.c_str(), nullptr);
}

bool is_software_gl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
      std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (!name) return false;
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"})
    if (std::strstr(name, software)) return true;
  return false;
}

}  // namespace front
