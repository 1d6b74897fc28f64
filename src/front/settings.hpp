// The player's settings, which belong to the fronts and the PC's keyboard,
// never to the program (whose own settings last for the run): the bindings
// of keys and pad controls, the keyboard's typematic delay and rate, how the
// picture is shown, and the window's place. The window keeps them in a file
// (launch/settings_file.hpp), the page in the browser's storage
// (web/settings.js); the settings screen (front/window/settings_screen.hpp)
// changes them.
#pragma once

#include <optional>
#include <vector>

#include "front/bindings.hpp"
#include "front/view.hpp"
#include "pc/keyboard.hpp"
#include "pc/program.hpp"

namespace front {

// The window as the player left it: its size and place when not
// fullscreen, the display it was on, and whether it was fullscreen.
struct WindowPlace {
  int width = 0, height = 0;  // 0: the first window's size for the display
  std::optional<int> x, y;    // none: centred on the display
  int display = 0;
  bool fullscreen = false;
  bool operator==(const WindowPlace&) const = default;
};

struct Settings {
  Bindings bindings;
  pc::Typematic typematic;
  PictureMode picture = PictureMode::kFourThree;
  bool scanlines = false;
  WindowPlace window;
  bool operator==(const Settings&) const = default;
};

// The settings a program starts with when the player has set none.
Settings default_settings(const pc::ProgramInfo& info);

// What the settings screen's "back to defaults" puts back: all but the
// window's place.
void reset_to_defaults(Settings& settings);

// The window to open: where and how large, on which display.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};
struct WindowOpening {
  int display = 0;
  Rect rect;          // rect.x and rect.y are the display's centre when not placed
  bool placed = false;  // at the remembered position
  bool fullscreen = false;
  bool operator==(const WindowOpening&) const = default;
};
// Where the window opens for `place`, given each display's bounds and
// usable bounds (without its panels): on the remembered display when it is
// still there (else the first), with the remembered size when it has one
// (else first_window_size for `mode`, no larger than the usable bounds),
// at the remembered position unless that leaves the window's top off every
// display (then centred).
WindowOpening window_opening(const WindowPlace& place, const std::vector<Rect>& displays,
                             const std::vector<Rect>& usable, PictureMode mode);

}  // namespace front
