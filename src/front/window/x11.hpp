// What the window front must ask the X server itself, when SDL shows the
// window through X11 (elsewhere every answer is the harmless default):
//
// - Another client may destroy the window (`xdotool windowclose`, a session
//   ending). Xlib's default answer to the errors that follow is to end the
//   process with status 1 from inside whatever call noticed; instead the
//   watch notes them and the front ends the run as closing the window does.
// - Without a window manager nobody carries out a fullscreen request: SDL
//   then takes the window for desktop-sized while it stays as it was. The
//   front asks `has_window_manager` and, without one, moves and sizes the
//   window over the display itself.
//
// - Without a window manager nobody gives the window the focus when it is
//   clicked; the front asks and takes it itself.
// - SDL learns where the pointer is only from its motion: after the window
//   changed its size under a pointer that stood still, the front asks the
//   X server.
//
// The front attaches the watch to its window after creating it and detaches
// it after destroying it.
#pragma once

struct SDL_Window;

namespace front {

class X11Watch {
 public:
  X11Watch() = default;
  ~X11Watch();
  X11Watch(const X11Watch&) = delete;
  X11Watch& operator=(const X11Watch&) = delete;

  void attach(SDL_Window* window);
  void detach();

  // The X server has said the window no longer exists.
  bool window_destroyed() const;
  // Asks the X server whether the window still exists (one round trip): a
  // window destroyed without a word to SDL shows in window_destroyed().
  void look_for_window();
  // Where the pointer is in the window's coordinates (outside it too), or
  // false when the window is not on X11 or the pointer is on another screen.
  bool pointer_position(int& x, int& y) const;
  // Whether a window manager (EWMH) runs on the window's display; true when
  // the window is not on X11.
  bool has_window_manager() const;

 private:
  bool attached_ = false;
};

}  // namespace front
