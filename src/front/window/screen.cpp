/*
 * Opens the game's window, picks one of two ways to draw and shows images in it until it is
 * closed. open() tries the renderer when that way is chosen and otherwise falls back to the window
 * surface; from then on a non-null renderer_ is what present() branches on. Both ways place the
 * picture with fit_picture(). The methods share redraw_: a change of size, picture mode or
 * fullscreen sets it, and a successful present clears it. Fullscreen has two forms, SDL's own and
 * one done by hand under own_fullscreen_, and the size and place methods test for both.
 */
#include "front/window/screen.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "front/window/icon.hpp"
#include "front/window/video.hpp"

namespace front {

namespace {
// Each display's bounds, and its usable bounds (without the desktop's panels).
void display_areas(std::vector<Rect>& bounds, std::vector<Rect>& usable) {
  // A display whose bounds cannot be read ends the loop rather than being skipped, so that index d
  // in both lists stays SDL's number for the display and the lists keep the same length.
  for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
    SDL_Rect b{}, u{};
    if (SDL_GetDisplayBounds(d, &b) != 0) break;
    if (SDL_GetDisplayUsableBounds(d, &u) != 0) u = b;
    bounds.push_back({b.x, b.y, b.w, b.h});
    usable.push_back({u.x, u.y, u.w, u.h});
  }
}
}  // namespace

// With a window already open this returns true and changes nothing, not even the title. The order
// matters: the window comes first, then the X11 watch, then the way to draw, and fullscreen last,
// because toggle_fullscreen() asks the watch for a window manager. When neither way can draw,
// close() takes the window down again, so a false return leaves is_open() false.
bool WindowScreen::open(const char* title, const WindowPlace& place) {
  if (window_) return true;
  std::vector<Rect> bounds, usable;
  display_areas(bounds, usable);
  const WindowOpening opening = window_opening(place, bounds, usable, picture_);
  // Without a remembered place, the coordinate is SDL's special value for "centred on this
  // display", which carries the display's number in it.
  const int x = opening.placed ? opening.rect.x : int(SDL_WINDOWPOS_CENTERED_DISPLAY(opening.display));
  const int y = opening.placed ? opening.rect.y : int(SDL_WINDOWPOS_CENTERED_DISPLAY(opening.display));
  window_ = SDL_CreateWindow(title, x, y, opening.rect.w, opening.rect.h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    std::fprintf(stderr, "zelbrock: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kMinimumWidth, kMinimumHeight);
  x11_.attach(window_);
  const WindowIcon icon = window_icon();
  // The surface borrows the icon's pixels, with rows of size * 4 bytes, hence the const_cast for
  // SDL's non-const parameter. If it cannot be made, the opening goes on without the icon.
  if (SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<std::uint32_t*>(icon.argb), icon.size, icon.size, 32, icon.size * 4,
          SDL_PIXELFORMAT_ARGB8888)) {
    SDL_SetWindowIcon(window_, picture);  // SDL keeps a copy
    SDL_FreeSurface(picture);
  }

  // A window surface (ours, or that of SDL's software renderer) goes
  // straight to the display, not through a renderer SDL would otherwise
  // pick for it (OpenGL first).
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // A failed open_renderer() leaves renderer_ null, so the surface can take over in the same
  // window.
  bool drawing = choose_drawing_way() == DrawingWay::kRenderer && open_renderer();
  if (!drawing) {
    surface_ = SDL_GetWindowSurface(window_);
    drawing = surface_ != nullptr;
    drawing_name_ = "surface";
    present_interval_ns_ = kUnpacedPresentNs;
  }
  if (!drawing) {
    std::fprintf(stderr, "zelbrock: cannot draw in the window: %s\n", SDL_GetError());
    close();
    return false;
  }
  redraw_ = true;
  // Cleared before the toggle below, which would take a flag left from an earlier window as a
  // fullscreen to leave.
  own_fullscreen_ = false;
  if (opening.fullscreen) toggle_fullscreen();
  return true;
}

// Makes the renderer and its textures, or leaves renderer_ null and returns false. Each failure
// goes through destroy_renderer(), since a renderer still attached would stand in the way of the
// window surface that open() tries next.
bool WindowScreen::open_renderer() {
  // The hint is null unless a driver was named; a named one is kept even if its OpenGL runs on the
  // CPU.
  bool chosen_by_user = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // A GPU device, yet OpenGL rasterised on the CPU (Xvfb, a remote display):
  // the surface is cheaper.
  if (renderer_ && !chosen_by_user && is_software_gl(renderer_)) destroy_renderer();
  if (!renderer_) return false;

  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || !create_textures()) {
    destroy_renderer();
    return false;
  }
  drawing_name_ = info.name ? info.name : "";
  // The sharp two-step scale needs render targets, and in software it costs
  // more than the whole emulation: there the one step is nearest-pixel.
  sharp_prescale_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) && drawing_name_ != "software";
  max_texture_w_ = info.max_texture_width;
  max_texture_h_ = info.max_texture_height;
  present_interval_ns_ = kUnpacedPresentNs;
  // With vsync and a known refresh rate the interval is one refresh: 60 Hz gives 16,666,666 ns.
  // Otherwise it stays at 1/70 s, 14,285,714 ns.
  SDL_DisplayMode mode;
  if ((info.flags & SDL_RENDERER_PRESENTVSYNC) && SDL_GetWindowDisplayMode(window_, &mode) == 0 &&
      mode.refresh_rate > 0)
    present_interval_ns_ = 1'000'000'000 / std::uint64_t(mode.refresh_rate);
  return true;
}

// Serves both the first opening and a lost device, so it frees the old textures first. The render
// target is not made here: its null pointer and the {0, 0} scale make the next present create it
// at the right size.
bool WindowScreen::create_textures() {
  if (screen_) SDL_DestroyTexture(screen_);
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  prescaled_ = nullptr;
  prescale_ = {0, 0};
  // 0xAARRGGBB pixels serve the window's own XRGB format as they are, which
  // spares the renderer a conversion on every present.
  texture_format_ = SDL_GetWindowPixelFormat(window_) == SDL_PIXELFORMAT_RGB888
                        ? SDL_PIXELFORMAT_RGB888
                        : SDL_PIXELFORMAT_ARGB8888;
  screen_ = SDL_CreateTexture(renderer_, texture_format_, SDL_TEXTUREACCESS_STREAMING,
                              pc::kScreenWidth, pc::kScreenHeight);
  if (!screen_) return false;
  SDL_SetTextureBlendMode(screen_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
  return true;
}

// Textures go before the renderer, because destroying an SDL renderer frees its textures and their
// pointers would dangle. The null checks and resets allow a call at any stage of a half-finished
// opening, or twice.
void WindowScreen::destroy_renderer() {
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  if (screen_) SDL_DestroyTexture(screen_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  prescaled_ = screen_ = nullptr;
  renderer_ = nullptr;
}

void WindowScreen::close() {
  if (!window_) return;
  // A window the X server has destroyed already is left for the process's
  // end: SDL would wait for its unmapping, which never comes.
  if (!destroyed()) {
    destroy_renderer();
    SDL_DestroyWindow(window_);  // the surface goes with it
  }
  // Detached after the test above, which asks the watch whether the window is gone.
  x11_.detach();
  window_ = nullptr;
  surface_ = nullptr;
  surface_w_ = surface_h_ = 0;
}

// The surface way has no textures to lose and reports success.
bool WindowScreen::device_reset() {
  redraw_ = true;
  return !renderer_ || create_textures();
}

// redraw_ is cleared only after a successful draw, so a failed present is followed by another
// attempt at the whole picture.
bool WindowScreen::present(const std::uint32_t* image, const ScreenRows& changed) {
  if (!window_) return false;
  bool drawn = renderer_ ? present_with_renderer(image) : present_to_surface(image, changed);
  if (drawn) redraw_ = false;
  return drawn;
}

// Draws the changed rows, or everything when the surface is new, has another size or redraw_ is
// set. The view is worked out again only in that second case, so whatever alters the placing has
// to set redraw_.
bool WindowScreen::present_to_surface(const std::uint32_t* image, const ScreenRows& changed) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);  // made anew after a size change
  if (!s) return false;
  bool whole = redraw_ || s != surface_ || s->w != surface_w_ || s->h != surface_h_;
  if (whole) {
    surface_ = s;
    surface_w_ = s->w;
    surface_h_ = s->h;
    scaler_.set_view(fit_picture(s->w, s->h, picture_));
  }
  ScreenRows rows = changed;
  if (whole) rows.set();
  // No changed rows is a success without touching the display.
  if (rows.none()) return true;

  // The scaler writes 32-bit pixels and counts its pitch in pixels, so it may write straight into
  // the surface only if the format fits and the pitch divides by 4.
  bool direct = (s->format->format == SDL_PIXELFORMAT_RGB888 ||
                 s->format->format == SDL_PIXELFORMAT_ARGB8888) &&
                s->pitch % 4 == 0;
  // The bars are painted on a whole draw and left alone afterwards; partial draws stay inside the
  // view.
  if (whole && direct) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
  std::vector<RowSpan> spans;
  if (direct) {
    spans = scaler_.draw(image, rows, static_cast<std::uint32_t*>(s->pixels), s->pitch / 4);
  } else {
    // Scaled in 0xAARRGGBB, then converted into the surface's format.
    staging_.resize(std::size_t(s->w) * std::size_t(s->h));
    if (whole) std::fill(staging_.begin(), staging_.end(), 0xFF000000u);
    spans = scaler_.draw(image, rows, staging_.data(), s->w);
    // The scaler's spans cover the picture's rows; on a whole draw the black bars need converting
    // too, so one span of the full height replaces them.
    if (whole) spans = {{0, s->h}};
    for (const RowSpan& span : spans)
      SDL_ConvertPixels(s->w, span.count, SDL_PIXELFORMAT_ARGB8888,
                        staging_.data() + std::size_t(span.first) * std::size_t(s->w), s->w * 4,
                        s->format->format, static_cast<std::uint8_t*>(s->pixels) + span.first * s->pitch,
                        s->pitch);
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);

  if (whole) return SDL_UpdateWindowSurface(window_) == 0;
  std::vector<SDL_Rect> rects;
  const ViewRect& view = scaler_.view();
  for (const RowSpan& span : spans) rects.push_back({view.x, span.first, view.w, span.count});
  return rects.empty() || SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size())) == 0;
}

// Uploads and draws the full image each time: what the back buffer holds after a present is not to
// be relied on. The size is the renderer's output in pixels, which can differ from the window's
// units.
bool WindowScreen::present_with_renderer(const std::uint32_t* image) {
  if (SDL_UpdateTexture(screen_, nullptr, image, pc::kScreenWidth * 4) != 0) return false;
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  ViewRect view = fit_picture(out_w, out_h, picture_);
  SDL_Texture* source = screen_;
  if (sharp_prescale_) {
    Prescale scale = prescale_for(view, max_texture_w_, max_texture_h_);
    // The target is made again when the scale changes or an earlier attempt failed. A scale of 4
    // by 5, for example, needs 1280 x 1000 pixels. Without a target, the copy below takes the 320
    // x 200 texture directly.
    if (scale != prescale_ || !prescaled_) {
      if (prescaled_) SDL_DestroyTexture(prescaled_);
      prescaled_ = SDL_CreateTexture(renderer_, texture_format_, SDL_TEXTUREACCESS_TARGET,
                                     pc::kScreenWidth * scale.x, pc::kScreenHeight * scale.y);
      if (prescaled_) SDL_SetTextureBlendMode(prescaled_, SDL_BLENDMODE_NONE);
      prescale_ = scale;
    }
    if (prescaled_ && SDL_SetRenderTarget(renderer_, prescaled_) == 0) {
      SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
      // Drawing must return to the window before the clear and the final copy, or they would land
      // in the target.
      SDL_SetRenderTarget(renderer_, nullptr);
      // An exact scale needs no smoothing; otherwise linear filtering evens out the remaining
      // fraction of a pixel.
      SDL_SetTextureScaleMode(prescaled_, prescale_is_exact(view, scale) ? SDL_ScaleModeNearest
                                                                         : SDL_ScaleModeLinear);
      source = prescaled_;
    }
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_Rect target{view.x, view.y, view.w, view.h};
  SDL_RenderCopy(renderer_, source, nullptr, &target);
  if (scanlines_) draw_scanlines(view);
  SDL_RenderPresent(renderer_);
  return true;
}

// The dark rows over the picture, as runs of rows, worked out once a view.
void WindowScreen::draw_scanlines(const ViewRect& view) {
  if (view != scanline_view_) {
    scanline_view_ = view;
    scanline_rects_.clear();
    for (int y = 0; y < view.h; ++y) {
      if (!scanline_row(y, view.h)) continue;
      // A dark row that touches the last run lengthens it. With view.y 60 and dark rows 4 and 5,
      // the first makes a run at y 64 of height 1, which ends at 65, so the second raises its
      // height to 2.
      if (!scanline_rects_.empty() && scanline_rects_.back().y + scanline_rects_.back().h == view.y + y)
        ++scanline_rects_.back().h;
      else
        scanline_rects_.push_back({view.x, view.y + y, view.w, 1});
    }
  }
  std::vector<SDL_Rect> rects;
  rects.reserve(scanline_rects_.size());
  for (const ViewRect& r : scanline_rects_) rects.push_back({r.x, r.y, r.w, r.h});
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // An alpha of 96 leaves 159/255 of the brightness: a value of 200 becomes about 125.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 96);  // of 255: as dark as the surface's scanlines
  SDL_RenderFillRects(renderer_, rects.data(), int(rects.size()));
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
}

// The scaler's flag serves the surface and scanlines_ the renderer, so both are set whichever way
// is in use. Unchanged values return early and spare a whole redraw.
void WindowScreen::set_picture(PictureMode mode, bool scanlines) {
  if (mode == picture_ && scanlines == scanlines_) return;
  picture_ = mode;
  scanlines_ = scanlines;
  scaler_.set_scanlines(scanlines);
  redraw_ = true;
}

void WindowScreen::size_changed() {
  redraw_ = true;
  if (!window_ || own_fullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) return;
  // A window manager keeps the minimum size; without one, it is ours to keep.
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // Each side is raised on its own: 300 x 500 becomes 320 x 500.
  if (w < kMinimumWidth || h < kMinimumHeight)
    SDL_SetWindowSize(window_, std::max(w, kMinimumWidth), std::max(h, kMinimumHeight));
}

ViewRect WindowScreen::pointer_view() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  if (picture_ == PictureMode::kFourThree) return fit_viewport(w, h);
  // The whole multiples are the drawn pixels': on a display with more pixels
  // than the window's units, the view drawn is scaled back to the units.
  int pw = w, ph = h;
  if (window_) SDL_GetWindowSizeInPixels(window_, &pw, &ph);
  const ViewRect drawn = fit_picture(pw, ph, picture_);
  if (pw == w && ph == h) return drawn;
  if (pw <= 0 || ph <= 0) return {};
  // With 800 units over 1600 pixels, a drawn x of 160 becomes 80. The 64-bit product keeps the
  // multiplication from overflowing.
  return {int(std::int64_t(drawn.x) * w / pw), int(std::int64_t(drawn.y) * h / ph),
          int(std::int64_t(drawn.w) * w / pw), int(std::int64_t(drawn.h) * h / ph)};
}

bool WindowScreen::fullscreen() const {
  return window_ && (own_fullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN));
}

// Gives nothing in fullscreen, so that the display's size is not taken for the window's own. SDL's
// negative index on failure becomes display 0.
std::optional<WindowPlace> WindowScreen::windowed_place() const {
  if (!window_ || fullscreen()) return std::nullopt;
  WindowPlace place;
  int x = 0, y = 0;
  SDL_GetWindowSize(window_, &place.width, &place.height);
  SDL_GetWindowPosition(window_, &x, &y);
  place.x = x;
  place.y = y;
  place.display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  return place;
}

std::optional<WindowScreen::Point> WindowScreen::pointer_position() const {
  if (!window_) return std::nullopt;
  Point p;
  if (x11_.pointer_position(p.x, p.y)) return p;
  return std::nullopt;
}

void WindowScreen::clicked() {
  if (!window_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS)) return;
  if (!x11_.has_window_manager()) SDL_SetWindowInputFocus(window_);
}

// The fullscreen done by hand is tested first, because SDL's flag does not show it. Leaving either
// form returns at once; entering picks the form by whether a window manager is there.
void WindowScreen::toggle_fullscreen() {
  if (!window_) return;
  redraw_ = true;
  if (own_fullscreen_) {
    own_fullscreen_ = false;
    SDL_SetWindowPosition(window_, saved_x_, saved_y_);
    SDL_SetWindowSize(window_, saved_w_, saved_h_);
    return;
  }
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
    SDL_SetWindowFullscreen(window_, 0);
    return;
  }
  if (x11_.has_window_manager()) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  // Nobody would carry out the request: cover the display ourselves.
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) return;
  // Place and size are saved before the window is moved, as the way back reads them. The flag goes
  // up before the resize, so that size_changed() treats the window as fullscreen.
  SDL_GetWindowPosition(window_, &saved_x_, &saved_y_);
  SDL_GetWindowSize(window_, &saved_w_, &saved_h_);
  own_fullscreen_ = true;
  SDL_SetWindowPosition(window_, bounds.x, bounds.y);
  SDL_SetWindowSize(window_, bounds.w, bounds.h);
}

}  // namespace front
