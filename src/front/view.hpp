// The geometry of the window front: where the 320 x 200 screen lies in the
// window, how it is scaled, and how the host pointer maps onto the mouse
// driver. Pure arithmetic, unit tested on its own.
//
// The VGA's mode 13h fills a 4:3 monitor, so each pixel is 1.2 times taller
// than wide: the screen is shown in the largest 4:3 area of the window, with
// black bars around it.
#pragma once

#include <cstdint>

namespace front {

struct ViewRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ViewRect&) const = default;
};

// The largest 4:3 area of a `width` x `height` output, centred.
ViewRect fit_viewport(int width, int height);

// The whole-number upscale, per axis, done with nearest-pixel sampling
// before the final smooth scale to the viewport: the screen is blown up to
// the largest integer size that does not exceed the viewport (at least 1x),
// so the final scale only blends the pixels at the edges of each block.
struct Prescale {
  int x = 1, y = 1;
  bool operator==(const Prescale&) const = default;
};
// `max_w`, `max_h`: the renderer's largest texture (0 for no limit).
Prescale prescale_for(const ViewRect& view, int max_w = 0, int max_h = 0);
// True when the prescaled screen fills the viewport exactly, so that the
// final scale can be nearest-pixel too.
bool prescale_is_exact(const ViewRect& view, const Prescale& scale);

// The start size of the window, as a multiple of 320 x 240: 3 (960 x 720),
// or the largest that fits a desktop of `width` x `height`, at least 1.
int initial_window_scale(int width, int height);

// The mouse's place under the centre of window pixel (wx, wy), counted in
// mickeys, the mouse's motion unit, from the screen's top-left corner: 640
// across the screen (one per virtual x unit of the driver, two per pixel) and
// 400 down (two per row). Unclamped: in the bars it lies off the screen.
// `view` and (wx, wy) are in the same units (window coordinates).
struct MickeyPoint {
  std::int64_t x = 0, y = 0;
  bool operator==(const MickeyPoint&) const = default;
};
MickeyPoint mickey_point(const ViewRect& view, int wx, int wy);
// Whether a mickey point lies on the screen, not in the bars around it.
bool over_the_picture(const MickeyPoint& p);

// The mouse driver's virtual point (640 x 200 in mode 13h) at a mickey
// point, clamped to the virtual screen.
struct DriverPoint {
  int x = 0, y = 0;
  bool operator==(const DriverPoint&) const = default;
};
DriverPoint driver_point(const MickeyPoint& p);

// Turns relative motion in window pixels (a captured mouse) into whole
// mickeys at the viewport's scale, carrying the remainders to the next motion.
class MickeyCounter {
 public:
  struct Mickeys {
    int dx = 0, dy = 0;
    bool operator==(const Mickeys&) const = default;
  };
  Mickeys move(const ViewRect& view, int dx, int dy);
  void reset() { carry_x_ = carry_y_ = 0; }

 private:
  std::int64_t carry_x_ = 0, carry_y_ = 0;  // in mickeys x the viewport's size
};

}  // namespace front
