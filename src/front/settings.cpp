/*
 * Makes a program's starting settings, resets them, and works out where its window opens.
 * window_opening picks a display, then a size that fits its usable area, and the position last,
 * because graspable tests the window at its final size. The remembered place is only read there,
 * so an unusable position stays in the settings.
 */
#include "front/settings.hpp"

#include <algorithm>

namespace front {

namespace {
// A window whose top strip shows this much of itself on a display can be
// taken by its title bar and moved.
constexpr int kGraspWidth = 32, kGraspHeight = 16;
constexpr int kMinimumWidth = 320, kMinimumHeight = 240;

// The strip must fit the display's height in full: a window at y -1 shows 15 of its 16 rows on a
// display that starts at 0, and fails.
bool graspable(const Rect& window, const Rect& display) {
  const int left = std::max(window.x, display.x);
  const int right = std::min(window.x + window.w, display.x + display.w);
  const int top = std::max(window.y, display.y);
  const int bottom = std::min(window.y + kGraspHeight, display.y + display.h);
  return right - left >= kGraspWidth && bottom - top >= kGraspHeight;
}
}  // namespace

Settings default_settings(const pc::ProgramInfo& info) {
  Settings settings;
  settings.bindings = Bindings(info.actions, info.pad);
  return settings;
}

void reset_to_defaults(Settings& settings) {
  const WindowPlace window = settings.window;
  // The bindings are reset and carried over, as a fresh Settings has bindings made without the
  // program's actions.
  Bindings bindings = settings.bindings;
  bindings.reset();
  settings = Settings{};
  settings.bindings = std::move(bindings);
  settings.window = window;
}

WindowOpening window_opening(const WindowPlace& place, const std::vector<Rect>& displays,
                             const std::vector<Rect>& usable, PictureMode mode) {
  WindowOpening opening;
  opening.fullscreen = place.fullscreen;
  if (displays.empty()) {
    const WindowSize size = first_window_size(0, 0, mode);
    opening.rect = {0, 0, size.w, size.h};
    return opening;
  }
  const std::size_t d =
      place.display >= 0 && std::size_t(place.display) < displays.size() ? std::size_t(place.display) : 0;
  opening.display = int(d);
  const Rect area = d < usable.size() && usable[d].w > 0 ? usable[d] : displays[d];
  Rect& r = opening.rect;
  if (place.width > 0 && place.height > 0) {
    // The inner max keeps the upper bound from falling below the lower, which std::clamp requires:
    // on an area 300 wide, a saved 500 becomes 320.
    r.w = std::clamp(place.width, kMinimumWidth, std::max(kMinimumWidth, area.w));
    r.h = std::clamp(place.height, kMinimumHeight, std::max(kMinimumHeight, area.h));
  } else {
    const WindowSize size = first_window_size(area.w, area.h, mode);
    r.w = size.w;
    r.h = size.h;
  }
  if (place.x && place.y) {
    const Rect at{*place.x, *place.y, r.w, r.h};
    for (const Rect& display : displays)
      if (graspable(at, display)) opening.placed = true;
  }
  if (opening.placed) {
    r.x = *place.x;
    r.y = *place.y;
  } else {
    r.x = area.x + (area.w - r.w) / 2;
    r.y = area.y + (area.h - r.h) / 2;
  }
  return opening;
}

}  // namespace front
