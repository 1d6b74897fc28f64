#include "pc/mouse.hpp"

#include <algorithm>
#include <limits>

#include "pc/input_tap.hpp"

namespace pc {

void MouseDriver::power_on(bool mouse_present) {
  *this = MouseDriver{};
  installed_ = mouse_present;
}

int MouseDriver::reset() {
  if (!installed_) return 0;
  std::uint16_t held = held_;
  *this = MouseDriver{};
  buttons_ = held_ = held;  // the hardware's buttons stay as they are
  return 3;
}

void MouseDriver::show() {
  if (installed_ && cursor_counter_ < 0) ++cursor_counter_;
}

void MouseDriver::hide() {
  if (installed_) --cursor_counter_;
}

void MouseDriver::note_buttons_read(std::uint64_t now_ns) {
  if (waiting_count_ && buttons_read_ && now_ns >= settles_ns_) {  // the next state's turn
    apply_buttons(waiting_[0]);
    std::copy(waiting_.begin() + 1, waiting_.begin() + waiting_count_, waiting_.begin());
    --waiting_count_;
  }
  if (!buttons_read_) {  // seen now: it stays a little longer, for the reads that follow
    buttons_read_ = true;
    settles_ns_ = now_ns + kShortestStateNs;
  }
}

void MouseDriver::clamp_position() {
  x_ = std::clamp(x_, min_x_, max_x_);
  y_ = std::clamp(y_, min_y_, max_y_);
}

void MouseDriver::set_position(int x, int y) {
  if (!installed_) return;
  x_ = x;
  y_ = y;
  clamp_position();
}

void MouseDriver::set_horizontal_limits(int min_x, int max_x) {
  if (!installed_) return;
  min_x_ = std::min(min_x, max_x);
  max_x_ = std::max(min_x, max_x);
  clamp_position();
}

void MouseDriver::set_vertical_limits(int min_y, int max_y) {
  if (!installed_) return;
  min_y_ = std::min(min_y, max_y);
  max_y_ = std::max(min_y, max_y);
  clamp_position();
}

std::int16_t MouseDriver::saturate(std::int32_t v) {
  return std::int16_t(std::clamp<std::int32_t>(v, std::numeric_limits<std::int16_t>::min(),
                                               std::numeric_limits<std::int16_t>::max()));
}

MouseDriver::Motion MouseDriver::read_motion() {
  if (!installed_) return {0, 0};
  Motion m{saturate(motion_x_), saturate(motion_y_)};
  motion_x_ = motion_y_ = 0;
  return m;
}

std::uint16_t MouseDriver::disable() {
  if (!installed_) return 0xFFFF;
  enabled_ = false;
  return 0x1F;
}

void MouseDriver::enable() {
  if (installed_) enabled_ = true;
}

namespace {
// The motion counters add up whatever a front passes, without overflowing:
// they stop at the ends of their range (a read saturates further, to 16 bits).
std::int32_t add_motion(std::int32_t counter, std::int64_t mickeys) {
  return std::int32_t(std::clamp<std::int64_t>(std::int64_t(counter) + mickeys,
                                               std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()));
}

// A position moved by `units`, kept within [min, max].
int moved(int position, std::int64_t units, int min, int max) {
  return int(std::clamp<std::int64_t>(std::int64_t(position) + units, min, max));
}
}  // namespace

void MouseDriver::move(int dx_mickeys, int dy_mickeys) {
  if (InputTap* tap = input_tap(); tap && !tap->mouse_motion(dx_mickeys, dy_mickeys)) return;
  if (!installed_ || !enabled_) return;
  motion_x_ = add_motion(motion_x_, dx_mickeys);
  motion_y_ = add_motion(motion_y_, dy_mickeys);
  // Virtual units = mickeys x 8 / (mickeys per 8 units), remainders carried.
  const std::int64_t eighths_x = remainder_x_ + std::int64_t(dx_mickeys) * 8;
  const std::int64_t eighths_y = remainder_y_ + std::int64_t(dy_mickeys) * 8;
  x_ = moved(x_, eighths_x / mickeys_x_, min_x_, max_x_);
  y_ = moved(y_, eighths_y / mickeys_y_, min_y_, max_y_);
  remainder_x_ = int(eighths_x % mickeys_x_);
  remainder_y_ = int(eighths_y % mickeys_y_);
}

void MouseDriver::point_at(int x, int y) {
  if (InputTap* tap = input_tap(); tap && !tap->mouse_point(x, y)) return;
  set_position(x, y);
}

void MouseDriver::move_to(int x, int y) {
  if (!installed_ || !enabled_) return;
  motion_x_ = add_motion(motion_x_, (std::int64_t(x) - x_) * mickeys_x_ / 8);
  motion_y_ = add_motion(motion_y_, (std::int64_t(y) - y_) * mickeys_y_ / 8);
  remainder_x_ = remainder_y_ = 0;
  x_ = x;
  y_ = y;
  clamp_position();
}

void MouseDriver::apply_buttons(std::uint16_t mask) {
  buttons_ = mask;
  buttons_read_ = false;
}

void MouseDriver::set_buttons(std::uint16_t mask, std::uint64_t now_ns) {
  if (InputTap* tap = input_tap(); tap && !tap->mouse_buttons(mask)) return;
  if (!installed_ || !enabled_) return;
  mask &= 7;
  if (mask == held_) return;
  held_ = mask;
  if (waiting_count_ == 0 && buttons_read_ && now_ns >= settles_ns_) {
    apply_buttons(mask);
  } else if (waiting_count_ < kWaitingChanges) {
    waiting_[waiting_count_++] = mask;
  } else {
    waiting_[kWaitingChanges - 1] = mask;
  }
}

}  // namespace pc
