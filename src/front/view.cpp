#include "front/view.hpp"

#include <algorithm>
#include <cstdint>

#include "pc/mouse.hpp"
#include "pc/vga.hpp"

namespace front {

ViewRect fit_viewport(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  ViewRect v;
  if (std::int64_t(width) * 3 >= std::int64_t(height) * 4) {  // wider than 4:3: bars left and right
    v.h = height;
    v.w = std::min(width, int((std::int64_t(height) * 8 + 3) / 6));  // 4/3, rounded
  } else {  // taller: bars above and below
    v.w = width;
    v.h = std::min(height, int((std::int64_t(width) * 6 + 4) / 8));  // 3/4, rounded
  }
  v.x = (width - v.w) / 2;
  v.y = (height - v.h) / 2;
  return v;
}

Prescale prescale_for(const ViewRect& view, int max_w, int max_h) {
  Prescale s{std::max(1, view.w / pc::kScreenWidth), std::max(1, view.h / pc::kScreenHeight)};
  if (max_w > 0) s.x = std::max(1, std::min(s.x, max_w / pc::kScreenWidth));
  if (max_h > 0) s.y = std::max(1, std::min(s.y, max_h / pc::kScreenHeight));
  return s;
}

bool prescale_is_exact(const ViewRect& view, const Prescale& scale) {
  return view.w == pc::kScreenWidth * scale.x && view.h == pc::kScreenHeight * scale.y;
}

std::string_view picture_mode_name(PictureMode mode) {
  switch (mode) {
    case PictureMode::kInteger: return "integer";
    case PictureMode::kSquarePixels: return "square pixels";
    case PictureMode::kFourThree: break;
  }
  return "4:3";
}

std::optional<PictureMode> picture_mode_named(std::string_view name) {
  for (PictureMode mode : {PictureMode::kFourThree, PictureMode::kInteger, PictureMode::kSquarePixels})
    if (picture_mode_name(mode) == name) return mode;
  return std::nullopt;
}

namespace {
// The largest area of `aspect_w`:`aspect_h` in a `width` x `height` output, centred.
ViewRect fit_aspect(int width, int height, int aspect_w, int aspect_h) {
  if (width <= 0 || height <= 0) return {};
  ViewRect v;
  if (std::int64_t(width) * aspect_h >= std::int64_t(height) * aspect_w) {
    v.h = height;
    v.w = std::min(width, int((std::int64_t(height) * aspect_w * 2 + aspect_h) / (2 * aspect_h)));
  } else {
    v.w = width;
    v.h = std::min(height, int((std::int64_t(width) * aspect_h * 2 + aspect_w) / (2 * aspect_w)));
  }
  v.x = (width - v.w) / 2;
  v.y = (height - v.h) / 2;
  return v;
}

// How far the shape of `x` x `y` multiples strays from 4:3: 4:3 is x / y =
// 5 / 6, compared as a ratio (a third too wide as far off as a third too
// narrow).
double off_four_three(int x, int y) {
  const double ratio = (6.0 * x) / (5.0 * y);
  return ratio >= 1 ? ratio : 1 / ratio;
}

// The width scale nearest 4:3 for the height scale `y`.
int nearest_width_scale(int y) {
  const int below = std::max(1, 5 * y / 6), above = below + 1;
  return off_four_three(above, y) < off_four_three(below, y) ? above : below;
}
}  // namespace

IntegerScale integer_scale(int width, int height) {
  for (int y = height / pc::kScreenHeight; y >= 1; --y) {
    const int x = nearest_width_scale(y);
    if (x * pc::kScreenWidth <= width) return {x, y};
  }
  return {};
}

ViewRect fit_picture(int width, int height, PictureMode mode) {
  switch (mode) {
    case PictureMode::kSquarePixels:
      return fit_aspect(width, height, 8, 5);
    case PictureMode::kInteger:
      if (const IntegerScale s = integer_scale(width, height); s.x > 0) {
        ViewRect v{0, 0, s.x * pc::kScreenWidth, s.y * pc::kScreenHeight};
        v.x = (width - v.w) / 2;
        v.y = (height - v.h) / 2;
        return v;
      }
      break;
    case PictureMode::kFourThree:
      break;
  }
  return fit_viewport(width, height);
}

bool scanline_row(int y, int height) {
  if (height < 2 * pc::kScreenHeight || y < 0 || y >= height) return false;
  // Where the row's centre falls within its screen row: `into` / (2 x height)
  // of the way down it.
  const std::int64_t into = (2 * std::int64_t(y) + 1) * pc::kScreenHeight % (2 * std::int64_t(height));
  return 3 * into >= 4 * std::int64_t(height);
}

WindowSize first_window_size(int width, int height, PictureMode mode) {
  const int room_w = width - kFrameAllowanceWidth, room_h = height - kFrameAllowanceHeight;
  if (mode == PictureMode::kInteger) {
    const IntegerScale s = integer_scale(room_w, room_h);
    if (s.x > 0) return {s.x * pc::kScreenWidth, s.y * pc::kScreenHeight};
    return {pc::kScreenWidth, pc::kScreenHeight};
  }
  const int unit_h = mode == PictureMode::kSquarePixels ? pc::kScreenHeight : 240;
  int k = 1;
  while (pc::kScreenWidth * (k + 1) <= room_w && unit_h * (k + 1) <= room_h) ++k;
  return {pc::kScreenWidth * k, unit_h * k};
}

namespace {
// Division rounding towards minus infinity (the bars left of and above the
// screen give negative numerators).
std::int64_t floor_div(std::int64_t n, std::int64_t d) {
  std::int64_t q = n / d;
  return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}
constexpr std::int64_t kMickeysAcross = 640, kMickeysDown = 400;
}  // namespace

MickeyPoint mickey_point(const ViewRect& view, int wx, int wy) {
  if (view.w <= 0 || view.h <= 0) return {};
  // The pixel's centre, wx + 1/2, relative to the viewport, in doubled units.
  std::int64_t cx = 2 * std::int64_t(wx) + 1 - 2 * std::int64_t(view.x);
  std::int64_t cy = 2 * std::int64_t(wy) + 1 - 2 * std::int64_t(view.y);
  return {floor_div(cx * kMickeysAcross, 2 * std::int64_t(view.w)),
          floor_div(cy * kMickeysDown, 2 * std::int64_t(view.h))};
}

bool over_the_picture(const MickeyPoint& p) {
  return p.x >= 0 && p.x < kMickeysAcross && p.y >= 0 && p.y < kMickeysDown;
}

DriverPoint driver_point(const MickeyPoint& p) {
  return {int(std::clamp<std::int64_t>(p.x, 0, pc::MouseDriver::kVirtualWidth - 1)),
          int(std::clamp<std::int64_t>(floor_div(p.y, 2), 0, pc::MouseDriver::kVirtualHeight - 1))};
}

MickeyCounter::Mickeys MickeyCounter::move(const ViewRect& view, int dx, int dy) {
  if (view.w <= 0 || view.h <= 0) return {};
  carry_x_ += std::int64_t(dx) * kMickeysAcross;
  carry_y_ += std::int64_t(dy) * kMickeysDown;
  Mickeys m{int(floor_div(carry_x_, view.w)), int(floor_div(carry_y_, view.h))};
  carry_x_ -= std::int64_t(m.dx) * view.w;
  carry_y_ -= std::int64_t(m.dy) * view.h;
  return m;
}

}  // namespace front
