// The geometry of the window front: where the 320 x 200 screen lies in the
// window, how it is scaled, and how the host pointer maps onto the mouse
// driver. Pure arithmetic, unit tested on its own.
//
// The VGA's mode 13h fills a 4:3 monitor, so each pixel is 1.2 times taller
// than wide: by default the screen is shown in the largest 4:3 area of the
// window, with black bars around it. The player may choose whole multiples
// only, or square pixels (PictureMode); the picture the PC holds stays 320
// x 200 whatever is shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace front {

struct ViewRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ViewRect&) const = default;
};

// How the picture fills the window:
//   kFourThree     the largest 4:3 area, as a PC's monitor shows mode 13h (sharp)
//   kInteger       whole multiples across and down, the largest that fits,
//                  nearest to 4:3 (5 x 6 is 4:3 exactly)
//   kSquarePixels  the largest 16:10 area: 320 x 200 with square pixels
enum class PictureMode { kFourThree, kInteger, kSquarePixels };
// The names a settings file and the settings screen give the modes: "4:3",
// "integer", "square pixels".
std::string_view picture_mode_name(PictureMode mode);
std::optional<PictureMode> picture_mode_named(std::string_view name);

// The largest 4:3 area of a `width` x `height` output, centred.
ViewRect fit_viewport(int width, int height);
// Where the picture lies in a `width` x `height` output in `mode`, centred.
// An output too small for a whole multiple shows the 4:3 area.
ViewRect fit_picture(int width, int height, PictureMode mode);
// The whole-number scales of kInteger for an output `width` x `height`:
// the largest height scale whose nearest width scale to 4:3 fits as well,
// so the shape never strays further from 4:3 than a whole multiple must.
struct IntegerScale {
  int x = 0, y = 0;  // 0: no whole multiple fits
  bool operator==(const IntegerScale&) const = default;
};
IntegerScale integer_scale(int width, int height);

// Scanlines, a look some players like: every output row in the last third
// of a screen row (when a row is shown at least 2 pixels tall) is darkened,
// as the gaps between a CRT's lines. Whether row `y` of a picture `height`
// rows tall is one.
bool scanline_row(int y, int height);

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

// The size of the first window on a desktop whose usable area (without its
// panels) is `width` x `height`: the largest whole multiple of the picture
// in `mode` (320 x 240 in 4:3, 320 x 200 with square pixels, the integer
// scales) that leaves room for the window's frame, at least 1x.
struct WindowSize {
  int w = 0, h = 0;
  bool operator==(const WindowSize&) const = default;
};
inline constexpr int kFrameAllowanceWidth = 16, kFrameAllowanceHeight = 48;
WindowSize first_window_size(int width, int height, PictureMode mode);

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
