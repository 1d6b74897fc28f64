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

int initial_window_scale(int width, int height) {
  int k = 3;
  while (k > 1 && (320 * k > width || 240 * k > height)) --k;
  return k;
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
