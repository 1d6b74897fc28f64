// The window of the window front and the drawing of the picture into it.
//
// The picture is the 320 x 200 image the front builds (0xAARRGGBB: the screen
// through the DAC, the driver's cursor, the pause's dimming), shown in the
// largest 4:3 area of whatever size the window really has at each present
// (or as the player's picture mode has it: front/view.hpp), with black bars
// around it, and with scanlines when the player wants them. Two ways to
// draw (front/window/video.hpp):
//
// - the window surface, in software: only the rows that changed are scaled
//   (front/window/scaler.hpp) and sent to the display;
// - an SDL renderer: a streaming texture, blown up by a whole number with
//   nearest pixels into a render target and scaled smoothly from there, so
//   that pixels stay sharp at any size.
//
// Fullscreen is the desktop's fullscreen; where no window manager would
// carry it out (a bare X server) the window is moved and sized over the
// display instead, so that the picture always matches the window. The
// window is never smaller than 320 x 240, the picture at 1x. It opens where
// the player left it (front/settings.hpp), else as large as the display
// allows. It carries the game's icon (front/window/icon.hpp).
//
// WindowFront owns one and calls it from its event handling and presents.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "front/settings.hpp"
#include "front/view.hpp"
#include "front/window/scaler.hpp"
#include "front/window/x11.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace front {

class WindowScreen {
 public:
  struct Point {
    int x = 0, y = 0;
  };
  static constexpr int kMinimumWidth = 320, kMinimumHeight = 240;
  // Presents at most this often when the display does not pace them (vsync).
  static constexpr std::uint64_t kUnpacedPresentNs = 1'000'000'000 / 70;

  WindowScreen() = default;
  ~WindowScreen() { close(); }
  WindowScreen(const WindowScreen&) = delete;
  WindowScreen& operator=(const WindowScreen&) = delete;

  // Opens the window at `place` and the way to draw into it; false (with a
  // message on stderr) when there is none.
  bool open(const char* title, const WindowPlace& place = {});
  void close();
  bool is_open() const { return window_ != nullptr; }
  SDL_Window* window() const { return window_; }

  // Shows `image`, of which the screen rows `changed` differ from the image
  // presented last (the whole picture is drawn after a size change, an
  // exposure, a lost device or `redraw`). False when drawing failed.
  bool present(const std::uint32_t* image, const ScreenRows& changed);
  // The next present draws everything.
  void redraw() { redraw_ = true; }
  // Called on every size change of the window: keeps the minimum size.
  void size_changed();
  // The renderer's textures were lost (SDL_RENDER_DEVICE_RESET): false when
  // they cannot be made again.
  bool device_reset();

  // Where the picture lies, in window coordinates (where pointer events are).
  ViewRect pointer_view() const;
  void toggle_fullscreen();
  bool fullscreen() const;
  // How the picture is shown from the next present on.
  void set_picture(PictureMode mode, bool scanlines);
  // The window's size and place now, and its display, when it is not
  // fullscreen.
  std::optional<WindowPlace> windowed_place() const;

  // The X server destroyed the window behind SDL's back; look_for_window
  // asks it (front/window/x11.hpp).
  bool destroyed() const { return x11_.window_destroyed(); }
  void look_for_window() { x11_.look_for_window(); }

  // Where the desktop's pointer is now, in window coordinates (outside the
  // window too), as the X server says; nothing elsewhere.
  std::optional<Point> pointer_position() const;
  // The window was clicked: without the focus and a window manager to give
  // it, it takes the focus.
  void clicked();

  // "surface", or the SDL renderer's name.
  const std::string& drawing_name() const { return drawing_name_; }
  std::uint64_t present_interval_ns() const { return present_interval_ns_; }

 private:
  bool open_renderer();
  bool create_textures();
  void destroy_renderer();
  bool present_to_surface(const std::uint32_t* image, const ScreenRows& changed);
  bool present_with_renderer(const std::uint32_t* image);
  void draw_scanlines(const ViewRect& view);

  SDL_Window* window_ = nullptr;
  X11Watch x11_;
  std::string drawing_name_;
  std::uint64_t present_interval_ns_ = kUnpacedPresentNs;
  bool redraw_ = true;
  PictureMode picture_ = PictureMode::kFourThree;
  bool scanlines_ = false;

  // Fullscreen done by hand (no window manager): the window's place before.
  bool own_fullscreen_ = false;
  int saved_x_ = 0, saved_y_ = 0, saved_w_ = 0, saved_h_ = 0;

  // The window surface.
  SDL_Surface* surface_ = nullptr;
  int surface_w_ = 0, surface_h_ = 0;
  Scaler scaler_;
  std::vector<std::uint32_t> staging_;  // for a surface not in 32-bit RGB

  // The renderer.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;     // 320 x 200, streaming
  SDL_Texture* prescaled_ = nullptr;  // the whole-number upscale, a render target
  Prescale prescale_{0, 0};
  std::uint32_t texture_format_ = 0;
  bool sharp_prescale_ = false;
  // The scanlines over the renderer's picture: the dark rows, for the view.
  std::vector<ViewRect> scanline_rects_;
  ViewRect scanline_view_;
  int max_texture_w_ = 0, max_texture_h_ = 0;
};

}  // namespace front
