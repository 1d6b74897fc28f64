#include "front/window/x11.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#ifdef ZELBROCK_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace front {

#ifdef ZELBROCK_X11

namespace {
// Xlib keeps one error handler per process: ours, for the one window.
Display* watched_display = nullptr;
Window watched_window = 0;
bool destroyed = false;
XErrorHandler previous_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
  // Requests on a window that is gone fail with BadWindow or BadDrawable
  // naming it. Once it is gone, SDL goes on with what such a request would
  // have returned (the parent an XQueryTree did not give), and the requests
  // made with those ids fail too, naming whatever was in them: they belong
  // to the gone window as well. Other errors are not ours to judge.
  const bool bad_window = error->error_code == BadWindow || error->error_code == BadDrawable;
  const bool names_ours = watched_window && error->resourceid == watched_window;
  if ((names_ours && (destroyed || bad_window)) || (watched_window && destroyed && bad_window)) {
    destroyed = true;
    return 0;
  }
  return previous_handler ? previous_handler(display, error) : 0;
}
}  // namespace

void X11Watch::attach(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // Installed once and kept: SDL has set its own by now, which we pass the
  // other errors on to.
  XErrorHandler before = XSetErrorHandler(on_x_error);
  if (before != on_x_error) previous_handler = before;
  watched_display = info.info.x11.display;
  watched_window = info.info.x11.window;
  destroyed = false;
  attached_ = true;
}

void X11Watch::detach() {
  // A destroyed window's id stays watched: the requests SDL makes while it
  // tears the window down fail too, and their errors may come later.
  if (!destroyed) watched_window = 0;
  watched_display = nullptr;
  attached_ = false;
}

X11Watch::~X11Watch() { detach(); }

bool X11Watch::window_destroyed() const { return attached_ && destroyed; }

void X11Watch::look_for_window() {
  if (!attached_ || !watched_display || destroyed) return;
  XWindowAttributes attributes;
  // A window that is gone fails the request with BadWindow, which on_x_error notes.
  if (!XGetWindowAttributes(watched_display, watched_window, &attributes)) destroyed = true;
}

bool X11Watch::pointer_position(int& x, int& y) const {
  if (!attached_ || !watched_display || destroyed) return false;
  Window root = 0, child = 0;
  int root_x = 0, root_y = 0;
  unsigned int buttons = 0;
  return XQueryPointer(watched_display, watched_window, &root, &child, &root_x, &root_y, &x, &y,
                       &buttons) == True;
}

bool X11Watch::has_window_manager() const {
  if (!attached_ || !watched_display) return true;
  Display* d = watched_display;
  Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                                  &format, &items, &after, &data) == Success &&
               type == XA_WINDOW && format == 32 && items == 1;
  if (data) XFree(data);
  return found;
}

#else

void X11Watch::attach(SDL_Window*) {}
void X11Watch::detach() {}
X11Watch::~X11Watch() {}
bool X11Watch::window_destroyed() const { return false; }
void X11Watch::look_for_window() {}
bool X11Watch::pointer_position(int&, int&) const { return false; }
bool X11Watch::has_window_manager() const { return true; }

#endif

}  // namespace front
